#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <optional>

namespace ui {
class UiObject;
}

namespace parkour {

/// The open animation shared by views, modules and windows: from `scaleInit` and `startAlpha`,
/// the scale overshoots to `scaleToBig` over `scaleTime` and settles at 1 over 0.05 s, while
/// the alpha reaches `endAlpha` over `scaleTime`; quadratic ease-in. `done` runs when the scale
/// has settled. An animation started on the object replaces the one it was playing.
struct OpenAnimation {
    glm::vec2 pivot;
    float startAlpha;
    glm::vec2 scaleInit;
    glm::vec2 scaleToBig;
    float scaleTime;
    float endAlpha;
};
void PlayOpenAnimation(ui::UiObject& target, const OpenAnimation& animation, std::function<void()> done = {});

/// The close animation: the scale overshoots to `scaleToBig` and returns to 1, each over
/// `scaleTime` with quadratic ease-out; with `fadeTo` the alpha goes there during the return.
/// `done` runs when the scale is back at 1.
void PlayCloseAnimation(ui::UiObject& target, glm::vec2 scaleToBig, float scaleTime,
                        std::optional<float> fadeTo, std::function<void()> done);

}  // namespace parkour
