#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "data/system_config.h"
#include "view/base_view.h"
#include "view/view_attr.h"

namespace engine {
class AudioClip;
}

namespace ui {
class GraphHolder;
class ObjectWrapper;
class PageController;
class SwipeGesture;
class TextField;
}  // namespace ui

namespace parkour {

class Role;

/// The hub between runs: best distance and coins, a turntable preview of the chosen role, the
/// entries to the run and every other screen, the shop hint and the task marker. It also plays
/// the run's effect sounds, since it stays alive (hidden) while a run is shown.
class MainView : public BaseView {
  public:
    static ViewAttr Attr();

    MainView();
    ~MainView() override;

    ui::TextField* macDis = nullptr;
    ui::TextField* goldText = nullptr;
    /// The total the counter showed last; -1 before the first showing.
    int32_t shownGlod = -1;
    ui::GraphHolder* roleGraph = nullptr;
    ui::UiObject* tapCom = nullptr;
    /// Page 0: a task reward is waiting; page 1: none.
    ui::PageController* taskController = nullptr;
    std::shared_ptr<const engine::AudioClip> getCoin, invincible, spring, magnet, car, jumpIndicator, guai;
    std::shared_ptr<ui::ObjectWrapper> goWrapper;
    ui::UiObject* veloraCom = nullptr;
    ui::UiComponent* clickCom = nullptr;
    std::unique_ptr<ui::SwipeGesture> swipe;
    std::shared_ptr<const engine::AudioClip> audioClip;
    std::shared_ptr<Role> role;
    bool isPlayBanner = false;
    glm::vec3 pos{0, 0, 0};

    void InitUI() override;
    void InitEvent() override;
    void InitData() override;
    void InitData(const std::any& data) override;

    void OnClickStart();
    void OnClickSuit();
    void OnClickGiftPackge();
    void OnClickTask();
    void OnClick();
    void OnClickBack();
    void OnClickMore();
    void OnClickVelora();
    /// The reply of "config/list".
    void RequestConfig(const std::vector<SystemConfig>& configs);
    void ChangeTotalGlod();
    void InitTap();
    void OnSwipeBegin(glm::vec2 position);
    void OnSwipeMove(glm::vec2 position);
    void OnSwipeEnd(glm::vec2 position);

    // Graph holders draw 100 design units per world unit: these give a runner about 480 units
    // tall standing on the screen's soft floor shadow (a picture: the preview is seen level, so
    // a flat disc under it would show only its dark edge), with its feet just above the start
    // button so that all of it shows.
    static constexpr float ROLE_SCALE = 8;
    static constexpr glm::vec2 ROLE_AT{360, 985};

  private:
    void ShowRole();
    /// Stops the preview's routines and pose timer when the screen is left for another.
    void StopRole();
    void SendConfigRequest();
    /// Opens the posters on the launch that made the save, once the list has switched them on
    /// and the main screen is on top.
    void OpenFirstPoster();

  protected:
    void OnUpdate() override;
};

}  // namespace parkour
