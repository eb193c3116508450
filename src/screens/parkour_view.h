#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>

#include "view/base_view.h"
#include "view/view_attr.h"

namespace engine {
class AudioClip;
}

namespace ui {
class SwipeGesture;
class TextField;
}  // namespace ui

namespace parkour {

class RunHud;

/// The run screen: puts the chosen role into the run and starts it, turns swipes into lane
/// changes and jumps, shows the run's coins and distance, and pauses into the result pop-up
/// (also after a revival, through GAME_STOP).
class ParkourView : public BaseView {
  public:
    static ViewAttr Attr();

    ParkourView();
    ~ParkourView() override;

    ui::TextField* glodText = nullptr;
    ui::TextField* distanceText = nullptr;
    ui::UiComponent* clickCom = nullptr;
    std::unique_ptr<ui::SwipeGesture> swipe;
    std::shared_ptr<const engine::AudioClip> audioClip;
    /// A vertical move must go further up than this, design units.
    int32_t jumpLM = 0;
    /// Its magnitude is the dead zone of a horizontal move, design units either way.
    int32_t moveLM = -5;
    int32_t glod = 0;
    int32_t distance = 0;
    /// The current gesture may still give one command.
    bool canMove = false;
    glm::vec3 pos{0, 0, 0};
    /// Power-up rings, the next task's distance and the counters' roll.
    std::unique_ptr<RunHud> hud;

    void InitUI() override;
    void InitEvent() override;
    void InitData() override;
    void InitData(const std::any& data) override;

    void SetGlod(int num);
    void SetDistance(int value);
    void OnClickStop();
    void OnSwipeBegin(glm::vec2 position);
    void OnSwipeMove(glm::vec2 position);
    void OnSwipeEnd(glm::vec2 position);

    /// Where the run model stands, local to its parent.
    static constexpr glm::vec3 kRolePosition{6.5f, -2.4f, 0.0f};
};

}  // namespace parkour
