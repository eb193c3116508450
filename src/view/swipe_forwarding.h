#pragma once

#include <glm/vec2.hpp>
#include <memory>

#include "ui/swipe_gesture.h"

namespace parkour {

/// A swipe gesture on `host` whose begin, move and end go to `view`'s OnSwipeBegin, OnSwipeMove
/// and OnSwipeEnd for as long as the view lives.
template <class View>
std::unique_ptr<ui::SwipeGesture> ForwardSwipes(ui::UiObject& host, std::weak_ptr<View> view) {
    auto swipe = std::make_unique<ui::SwipeGesture>(host);
    swipe->OnBegin().Add([view](glm::vec2 p) {
        if (auto self = view.lock()) self->OnSwipeBegin(p);
    });
    swipe->OnMove().Add([view](glm::vec2 p) {
        if (auto self = view.lock()) self->OnSwipeMove(p);
    });
    swipe->OnEnd().Add([view](glm::vec2 p) {
        if (auto self = view.lock()) self->OnSwipeEnd(p);
    });
    return swipe;
}

}  // namespace parkour
