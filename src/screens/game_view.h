#pragma once

#include <any>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <memory>
#include <vector>

#include "data/game_configs.h"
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

/// The role preview run screen: before the start the player steps through every role and skin
/// (the run's runner is swapped at once, the save is left alone), then starts a run and steers it
/// with swipes. Page 0 of "c1" is before the start, page 1 the run; GAME_RESTART goes back to 0.
class GameView : public BaseView {
  public:
    static ViewAttr Attr();

    GameView();
    ~GameView() override;

    /// Swipe area, child "n13".
    ui::UiComponent* clickCom = nullptr;
    std::unique_ptr<ui::SwipeGesture> swipe;
    /// Child "n4": a number followed by "M".
    ui::TextField* numText = nullptr;

    // Effect sounds, each from the audio name equal to its field name.
    std::shared_ptr<const engine::AudioClip> getCoin;
    std::shared_ptr<const engine::AudioClip> invincible;
    std::shared_ptr<const engine::AudioClip> spring;
    std::shared_ptr<const engine::AudioClip> magnet;
    std::shared_ptr<const engine::AudioClip> car;
    std::shared_ptr<const engine::AudioClip> jumpIndicator;
    std::shared_ptr<const engine::AudioClip> guai;

    /// Index into actorConfigs; -1 when the save names a role the table lacks.
    int32_t currentRole = 0;
    /// Index into the current role's skin list; -1 when the list lacks the saved skin.
    int32_t currentSkin = 0;
    /// The role table, in table order.
    std::vector<GameActorConfig> actorConfigs;
    /// Each role's skins by role id, in table order.
    std::map<int32_t, std::vector<GameActorSkinConfig>> skinConfigs;
    /// The current gesture may still give a command.
    bool canMove = false;
    /// Gesture position stored at the gesture's begin.
    glm::vec3 pos{0, 0, 0};

    void InitUI() override;
    void InitEvent() override;
    /// Rebuilds the role and skin lists and selects the saved role and skin.
    void InitData() override;
    void InitData(const std::any& data) override;

    /// "n15": starts a run unless one is running, and turns to page 1.
    void OnClickStart();
    /// GAME_RESTART: back to page 0.
    void Restart();
    /// CHANGE_TIME_NUM.
    void ChangeNum(int num);

    void OnClickNextRole();
    void OnClickPreviousRole();
    void OnClickNextSkin();
    void OnClickPreviousSkin();
    /// Installs the selected role and skin as the run's runner, with its role record.
    void ChangeRole();

    void PlayGetCoin();
    void PlayInvincible();
    void PlaySpring();
    void PlayMagnet();
    void PlayCar();
    void PlayJumpIndicator();
    void PlayGuai();

    void OnSwipeBegin(glm::vec2 position);
    /// A move past 10 units sideways changes lane and one past 10 units up jumps, both in the
    /// same move when it is diagonal; then the gesture is used up.
    void OnSwipeMove(glm::vec2 position);
    void OnSwipeEnd(glm::vec2 position);

    /// Design units a move must go past to give a command.
    static constexpr float kMoveThreshold = 10;
    /// Where the runner stands, local to its parent.
    static constexpr glm::vec3 kRolePosition{6.5f, -2.4f, 0.0f};

  private:
    const std::vector<GameActorSkinConfig>* CurrentSkins() const;
    void Play(const std::shared_ptr<const engine::AudioClip>& clip);
};

}  // namespace parkour
