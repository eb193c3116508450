#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "data/game_configs.h"
#include "view/base_view.h"
#include "view/view_attr.h"

namespace ui {
class Button;
class GraphHolder;
class ObjectWrapper;
class PageController;
class SwipeGesture;
class TextField;
class VirtualList;
}  // namespace ui

namespace parkour {

class Role;

/// The role and skin shop: a list of roles, the browsed role's skins, a turntable preview of
/// the browsed pair, and an action bar that buys (coins), counts ads towards, chooses or shows
/// as chosen the browsed pair. Every show rebuilds the catalogue from the save.
class SuitView : public BaseView {
  public:
    static ViewAttr Attr();

    SuitView();
    ~SuitView() override;

    /// Pages of the action bar's "c1".
    static constexpr int PAGE_AD = 0;
    static constexpr int PAGE_COIN = 1;
    static constexpr int PAGE_USE = 2;
    static constexpr int PAGE_IN_USE = 3;
    /// Pages of a row's "c1".
    static constexpr int ROW_OWNED = 0;
    static constexpr int ROW_LOCKED = 1;

    ui::TextField* glodText = nullptr;
    ui::TextField* nameText = nullptr;
    ui::UiComponent* buttonCom = nullptr;
    ui::PageController* buttonController = nullptr;
    ui::Button* adButton = nullptr;
    ui::Button* coinButton = nullptr;
    ui::Button* confirmButton = nullptr;
    ui::VirtualList* roleList = nullptr;
    ui::VirtualList* skinList = nullptr;
    ui::GraphHolder* roleGraph = nullptr;
    std::vector<GameActorConfig> actorConfigs;
    std::map<int32_t, std::vector<GameActorSkinConfig>> skinConfigs;
    std::vector<int32_t> getRole;
    std::map<int32_t, std::vector<int32_t>> getSkinDic;
    /// Config id to ads watched, in insertion order (the order getAdTask is written in).
    std::vector<std::pair<int32_t, int32_t>> adRoleSave;
    std::vector<GameActorSkinConfig> currentSkin;
    ui::UiComponent* clickCom = nullptr;
    std::unique_ptr<ui::SwipeGesture> swipe;
    std::shared_ptr<Role> role;
    int currentRoleIndex = 0;
    int currentSkinIndex = 0;
    std::shared_ptr<ui::ObjectWrapper> goWrapper;
    glm::vec3 pos{0, 0, 0};

    void InitUI() override;
    void InitEvent() override;
    void InitData() override;
    void InitData(const std::any& data) override;

    /// Rebuilds the display order and ownership from the save and the tables.
    void GetRoleSkinConfig();
    void OnClickRoleItem();
    void OnClickSkinItem();
    void OnClickAd(bool isRole);
    void OnClickCoin(bool isRole);
    void OnClickConfirm();
    /// One watched ad towards the item of AdMgr adIndex.
    void CallBackAd();
    void ChangeTotalGlod();
    void GetRole();
    void GetSkin();
    void Refresh();
    void ChangeRole();
    void ChangeButton();
    void OnClickBack();
    void OnSwipeBegin(glm::vec2 position);
    void OnSwipeMove(glm::vec2 position);
    void OnSwipeEnd(glm::vec2 position);

    /// The browsed role and skin; nullptr when the tables give none.
    const GameActorConfig* BrowsedRole() const;
    const GameActorSkinConfig* BrowsedSkin() const;
    bool OwnsRole(int32_t roleId) const;
    bool OwnsSkin(const GameActorSkinConfig& skin) const;
    /// Ads watched towards a config id, 0 when none.
    int32_t AdCount(int32_t id) const;

    /// The holder draws 100 design units per world unit: a runner about 0.6 units tall stands
    /// about 660 units high on the turntable.
    static constexpr float ROLE_SCALE = 11;
    /// Where the preview's feet stand, in the swipe area's space.
    static constexpr glm::vec2 ROLE_AT{360, 1033};

  private:
    void Celebrate();
    void ShowPriceTag(ui::UiComponent& row, bool owned, int32_t consumeType, int32_t consume, int32_t id) const;
    void RenderRoleItem(int index, ui::UiComponent& row);
    void RenderSkinItem(int index, ui::UiComponent& row);
    /// The index in currentSkin of the save's skinId, else of the role's base skin, else 0.
    int ChosenSkinIndex() const;
    void StopRole();
};

}  // namespace parkour
