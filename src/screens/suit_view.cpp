/*
 * Runs the shop for roles and skins: browsing, preview, unlocking by coins or ads, and choosing
 * what to wear. GetRoleSkinConfig builds the ordered catalogue and the ownership lists from the
 * tables and the save; currentRoleIndex and currentSkinIndex point into that catalogue, and the
 * rows, preview and button are drawn from them. A click on a row moves an index and calls
 * ChangeRole, which ends in ChangeButton. An unlock changes the save, writes it, rebuilds the
 * catalogue and then finds the item's new index, since its place may have moved.
 */
#include "engine/app_context.h"
#include "screens/coin_flight.h"
#include "screens/suit_view.h"

#include <algorithm>
#include <string>

#include "data/game_data.h"
#include "data/game_sounds.h"
#include "data/json_config.h"
#include "data/save_lists.h"
#include "data/texts.h"
#include "data/url_util.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_object.h"
#include "frame/event_config.h"
#include "host/ad_mgr.h"
#include "run/pool_mgr.h"
#include "run/role.h"
#include "screens/get_coin_tips_window.h"
#include "screens/main_view.h"
#include "screens/role_choice.h"
#include "screens/role_preview.h"
#include "ui/ui_root.h"
#include "ui/button.h"
#include "ui/graph_holder.h"
#include "ui/page_controller.h"
#include "ui/ui_component.h"
#include "ui/virtual_list.h"
#include "ui/widgets.h"
#include "view/resource_mgr.h"
#include "view/swipe_forwarding.h"
#include "view/ui_mgr.h"

namespace parkour {

namespace {

bool Contains(const std::vector<int32_t>& ids, int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// A skin has two numbers: id is the one the save and the ownership lists use, skin_id counts
// within its role, with 0 for the base skin. The result points into the table and is null when the
// role has no base skin.
const GameActorSkinConfig* BaseSkinOf(int32_t actorId) {
    const auto* skins = JsonConfig::GameActorSkinConfigs();
    if (!skins) return nullptr;
    for (const auto& skin : *skins) {
        if (skin.actor_id == actorId && skin.skin_id == 0) return &skin;
    }
    return nullptr;
}

// Entry 2 of the server's list switches the interstitial on leaving the shop.
bool LeaveAdSwitchedOn() {
    const auto& configs = GameData::Instance().configs;
    return configs && configs->size() > 2 && (*configs)[2].config_status == 1;
}

// Rows in view are rendered again even when the count stays: they show other items now.
void Populate(ui::VirtualList* list, int count, int selected) {
    // The count is set before the selection, so that the selected index refers to the new items;
    // an empty list gets -1, no selection.
    if (!list) return;
    list->SetNumItems(count);
    list->SetSelectedIndex(count > 0 ? selected : -1);
    list->RefreshVirtualList();
}

void SetPage(ui::PageController* controller, int page) {
    if (controller) controller->SetSelectedIndex(page);
}

}  // namespace

ViewAttr SuitView::Attr() {
    return {"Game/UI/Suit", "Suit", "Suit", false};
}

SuitView::SuitView() = default;
SuitView::~SuitView() = default;

void SuitView::InitUI() {
    if (!ui) return;
    // The same names occur at different levels: n9 is the button group here and the ad button
    // inside it, n11 the role list here and the confirm button in the group. Each lookup therefore
    // has to start from the right parent.
    glodText = ui->GetChildAs<ui::TextField>("n1");
    nameText = ui->GetChildAs<ui::TextField>("n15");
    buttonCom = ui->GetChildAs<ui::UiComponent>("n9");
    if (buttonCom) {
        buttonController = buttonCom->GetController("c1");
        adButton = buttonCom->GetChildAs<ui::Button>("n9");
        coinButton = buttonCom->GetChildAs<ui::Button>("n10");
        confirmButton = buttonCom->GetChildAs<ui::Button>("n11");
    }
    roleList = ui->GetChildAs<ui::VirtualList>("n11");
    if (auto* skins = ui->GetChildAs<ui::UiComponent>("n13")) skinList = skins->GetChildAs<ui::VirtualList>("n15");
    clickCom = ui->GetChildAs<ui::UiComponent>("n17");
    if (clickCom) roleGraph = clickCom->GetChildAs<ui::GraphHolder>("n16");
    // A missing part is logged but does not stop the view: InitEvent still runs and wires whatever
    // was found.
    if (!glodText || !nameText || !buttonController || !adButton || !coinButton || !confirmButton || !roleList ||
        !skinList || !clickCom || !roleGraph) {
        GetEngine().GetLog().Error(
            "SuitView: the component Suit lacks one of n1, n15, n9 (c1, n9, n10, n11), n11, n13/n15 or n17/n16");
    }
    InitEvent();
}

void SuitView::InitEvent() {
    std::weak_ptr<SuitView> weak = std::static_pointer_cast<SuitView>(shared_from_this());
    // Turns a member function without arguments into a handler that holds the view weakly, so
    // neither the buttons nor the registered events keep it alive.
    auto call = [weak](void (SuitView::*action)()) {
        return [weak, action] {
            if (auto self = weak.lock()) ((*self).*action)();
        };
    };
    if (auto* back = SearchChild("n2")) back->OnClick().Add(call(&SuitView::OnClickBack));
    if (confirmButton) confirmButton->OnClick().Add(call(&SuitView::OnClickConfirm));
    if (roleList) {
        roleList->SetItemRenderer([weak](int index, ui::UiComponent& row) {
            if (auto self = weak.lock()) self->RenderRoleItem(index, row);
        });
        // The clicked row is ignored; OnClickRoleItem asks the list for its selected index
        // instead, so it relies on the selection having moved before this handler runs.
        roleList->OnClickItem().Add([weak](ui::UiComponent&) {
            if (auto self = weak.lock()) self->OnClickRoleItem();
        });
    }
    if (skinList) {
        skinList->SetItemRenderer([weak](int index, ui::UiComponent& row) {
            if (auto self = weak.lock()) self->RenderSkinItem(index, row);
        });
        skinList->OnClickItem().Add([weak](ui::UiComponent&) {
            if (auto self = weak.lock()) self->OnClickSkinItem();
        });
    }
    if (clickCom) {
        swipe = ForwardSwipes(*clickCom, weak);
    }
    // The way back from an ad started in OnClickAd: the event leads to CallBackAd, which finds the
    // item in AdMgr's adIndex.
    RegisterEvent(EventConfig::AD_GET_SUIT_TIMS, call(&SuitView::CallBackAd));
    RegisterEvent(EventConfig::CHANGE_SUIT_GLOD, call(&SuitView::ChangeTotalGlod));
}

void SuitView::InitData(const std::any& /*data*/) { InitData(); }

void SuitView::InitData() {
    // Must come first: it puts the chosen role, when owned, at the front of actorConfigs, which is
    // why index 0 opens the shop on it.
    GetRoleSkinConfig();
    currentRoleIndex = 0;
    currentSkin.clear();
    // currentSkin is a copy, so a later rebuild of skinConfigs does not change the list on show
    // until it is assigned again.
    if (const auto* r = BrowsedRole()) currentSkin = skinConfigs[r->id];
    // Reads currentSkin and, for its log line, the browsed role, so both are set before this call.
    currentSkinIndex = ChosenSkinIndex();
    Populate(roleList, static_cast<int>(actorConfigs.size()), 0);
    Populate(skinList, static_cast<int>(currentSkin.size()), currentSkinIndex);
    if (roleList) roleList->ScrollToTop();
    if (skinList) skinList->ScrollToTop();
    ChangeRole();
    ChangeTotalGlod();
}

// Rebuilds the whole catalogue from scratch, so it can be called again after each unlock. Pointers
// from BrowsedRole are invalid afterwards, because actorConfigs is replaced.
void SuitView::GetRoleSkinConfig() {
    auto& log = GetEngine().GetLog();
    getRole.clear();
    skinConfigs.clear();
    adRoleSave.clear();
    getSkinDic.clear();
    const SaveData& save = GameData::Instance().Save();
    const auto* actors = JsonConfig::GameActorConfigs();
    const auto* skins = JsonConfig::GameActorSkinConfigs();
    if (!actors || !skins) log.Error("SuitView: the role or skin table is missing; the shop shows what it has");

    // Begins with each role of the table and loses the owned ones below; what remains keeps the
    // table's order and follows the owned roles.
    std::vector<GameActorConfig> locked = actors ? *actors : std::vector<GameActorConfig>{};
    for (const auto& r : locked) {
        // Creates the entry even when there are no skins, so each role of the table has a list, if
        // an empty one.
        auto& list = skinConfigs[r.id];
        if (!skins) continue;
        for (const auto& s : *skins) {
            if (s.actor_id == r.id) list.push_back(s);
        }
    }

    // Owned roles in unlocking order; ids the tables lack, and repeats, are skipped.
    std::vector<GameActorConfig> owned;
    for (int32_t id : ReadActorIds(save)) {
        auto found = std::find_if(locked.begin(), locked.end(), [id](const auto& r) { return r.id == id; });
        if (found == locked.end()) {
            // A repeated id also ends up here, since its first occurrence was erased from locked;
            // it is in getRole by then, so it is skipped without a log line. An id the table lacks
            // is logged.
            if (!Contains(getRole, id)) log.Error("SuitView: the save owns role " + std::to_string(id) + ", which the tables lack; skipped");
            continue;
        }
        owned.push_back(*found);
        locked.erase(found);
        getRole.push_back(id);
    }
    auto chosen = std::find_if(owned.begin(), owned.end(), [&](const auto& r) { return r.id == save.actorId; });
    if (chosen != owned.end()) {
        // Moves the chosen role to the front and keeps the others in order: owned 1, 2, 3 with 3
        // chosen becomes 3, 1, 2.
        std::rotate(owned.begin(), chosen, chosen + 1);
    } else if (!owned.empty()) {
        log.Error("SuitView: the chosen role " + std::to_string(save.actorId) + " is not an owned role of the tables; "
                  "the shop opens on role " + std::to_string(owned.front().id));
    }
    actorConfigs = std::move(owned);
    actorConfigs.insert(actorConfigs.end(), locked.begin(), locked.end());

    // Each owned skin moves to the front of its role's list, so the latest unlock leads.
    for (int32_t id : ReadSkinIds(save)) {
        const GameActorSkinConfig* skin = nullptr;
        if (skins) {
            for (const auto& s : *skins) {
                if (s.id == id) skin = &s;
            }
        }
        if (!skin) {
            log.Error("SuitView: the save owns skin " + std::to_string(id) + ", which the tables lack; skipped");
            continue;
        }
        auto& ownedIds = getSkinDic[skin->actor_id];
        if (!Contains(ownedIds, id)) ownedIds.push_back(id);
        auto& list = skinConfigs[skin->actor_id];
        auto at = std::find_if(list.begin(), list.end(), [id](const auto& s) { return s.id == id; });
        // With table skins 10, 11, 12 and a save listing 10, then 12, the first step changes
        // nothing and the second gives 12, 10, 11.
        if (at != list.end()) std::rotate(list.begin(), at, at + 1);
    }

    for (const auto& [id, count] : ReadAdTaskCounts(save)) {
        auto at = std::find_if(adRoleSave.begin(), adRoleSave.end(), [id](const auto& e) { return e.first == id; });
        if (at == adRoleSave.end()) {
            adRoleSave.emplace_back(id, count);
        } else {
            log.Error("SuitView: getAdTask lists item " + std::to_string(id) + " twice; the later count is kept");
            // Overwriting the entry keeps one count for each id, which AdCount and CallBackAd rely
            // on, as they stop at the first match.
            at->second = count;
        }
    }
}

// Looks for the saved skin by id, then for the role's base skin, then settles for 0. With no skins
// at all 0 is returned too, and BrowsedSkin turns that into null.
int SuitView::ChosenSkinIndex() const {
    const SaveData& save = GameData::Instance().Save();
    for (std::size_t i = 0; i < currentSkin.size(); ++i) {
        if (currentSkin[i].id == save.skinId) return static_cast<int>(i);
    }
    if (currentSkin.empty()) return 0;
    const auto* r = BrowsedRole();
    GetEngine().GetLog().Error("SuitView: the chosen skin " + std::to_string(save.skinId) +
                               " is not a skin of the browsed role " + std::to_string(r ? r->id : 0) +
                               "; its base skin is shown");
    for (std::size_t i = 0; i < currentSkin.size(); ++i) {
        if (currentSkin[i].skin_id == 0) return static_cast<int>(i);
    }
    return 0;
}

const GameActorConfig* SuitView::BrowsedRole() const {
    // An empty catalogue leaves the index at 0, which this check also turns into null; callers
    // have to test the result. The pointer is good only until actorConfigs changes.
    if (currentRoleIndex < 0 || currentRoleIndex >= static_cast<int>(actorConfigs.size())) return nullptr;
    return &actorConfigs[currentRoleIndex];
}

const GameActorSkinConfig* SuitView::BrowsedSkin() const {
    if (currentSkinIndex < 0 || currentSkinIndex >= static_cast<int>(currentSkin.size())) return nullptr;
    return &currentSkin[currentSkinIndex];
}

bool SuitView::OwnsRole(int32_t roleId) const { return Contains(getRole, roleId); }

bool SuitView::OwnsSkin(const GameActorSkinConfig& skin) const {
    // Uses find, not the index operator, which would add an entry and is not allowed in a const
    // method.
    auto found = getSkinDic.find(skin.actor_id);
    return found != getSkinDic.end() && Contains(found->second, skin.id);
}

int32_t SuitView::AdCount(int32_t id) const {
    for (const auto& [item, count] : adRoleSave) {
        if (item == id) return count;
    }
    return 0;
}

void SuitView::ShowPriceTag(ui::UiComponent& row, bool owned, int32_t consumeType, int32_t consume, int32_t id) const {
    // A locked item wears its price: coins with the coin, ads watched of those asked for with
    // the play mark; its portrait is dimmed behind the lock.
    if (auto* icon = row.GetChildAs<ui::Loader>("n4")) icon->SetTint(owned ? ui::Color{1, 1, 1, 1} : ui::Color{0.74f, 0.76f, 0.86f, 1});
    auto* tag = row.GetChildAs<ui::UiComponent>("tag");
    if (tag == nullptr) return;
    // Type 1 is paid in ads, any other type in coins.
    const bool byAd = consumeType == 1;
    // What costs nothing comes with its role: its lock says so without a tag reading 0. Rows are
    // reused as the list scrolls, so the tag is shown or hidden each time.
    tag->SetVisible(!owned && (byAd || consume > 0));
    if (!tag->Visible()) return;
    if (auto* coin = tag->GetChild("coin")) coin->SetVisible(!byAd);
    if (auto* play = tag->GetChild("play")) play->SetVisible(byAd);
    if (auto* price = tag->GetChildAs<ui::TextField>("price")) {
        // Two ads watched of three asked for reads "2/3"; an item for 500 coins reads "500".
        price->SetText(byAd ? std::to_string(AdCount(id)) + "/" + std::to_string(consume) : std::to_string(consume));
    }
}

void SuitView::RenderRoleItem(int index, ui::UiComponent& row) {
    if (index < 0 || index >= static_cast<int>(actorConfigs.size())) return;
    const auto& r = actorConfigs[index];
    if (auto* icon = row.GetChildAs<ui::Loader>("n4")) icon->SetUrl(UrlUtil::GetRoleIconUrl(r.id));
    if (auto* title = row.GetChildAs<ui::TextField>("title")) ShowTableName(*title, RoleNameKey(r.id), r.actor_name);
    SetPage(row.GetController("c1"), OwnsRole(r.id) ? ROW_OWNED : ROW_LOCKED);
    ShowPriceTag(row, OwnsRole(r.id), r.consume_type, r.consume, r.id);
    // The mark follows currentRoleIndex, not the list's own selection, so a handler has to update
    // the index before it refreshes the list.
    if (auto* mark = row.GetChild("selected")) mark->SetVisible(index == currentRoleIndex);
}

void SuitView::RenderSkinItem(int index, ui::UiComponent& row) {
    if (index < 0 || index >= static_cast<int>(currentSkin.size())) return;
    const auto& s = currentSkin[index];
    if (auto* icon = row.GetChildAs<ui::Loader>("n4")) icon->SetUrl(UrlUtil::GetSkinIconUrl(s.id));
    if (auto* title = row.GetChildAs<ui::TextField>("title")) ShowTableName(*title, SkinNameKey(s.id), s.skin_name);
    SetPage(row.GetController("c1"), OwnsSkin(s) ? ROW_OWNED : ROW_LOCKED);
    ShowPriceTag(row, OwnsSkin(s), s.consume_type, s.consume, s.id);
    if (auto* mark = row.GetChild("selected")) mark->SetVisible(index == currentSkinIndex);
}

void SuitView::OnClickRoleItem() {
    if (!roleList) return;
    const int selected = roleList->SelectedIndex();
    // Pressing the role already on show does nothing, which spares fetching its model again and
    // keeps the skin being browsed.
    if (selected == currentRoleIndex || selected < 0 || selected >= static_cast<int>(actorConfigs.size())) return;
    currentRoleIndex = selected;
    currentSkin = skinConfigs[actorConfigs[selected].id];
    // The front of the list is the latest unlocked skin, or the table's first one when the role
    // has no owned skin.
    currentSkinIndex = 0;
    Populate(skinList, static_cast<int>(currentSkin.size()), 0);
    // Moves the selected mark to the new row; the skin list was already redrawn by Populate.
    roleList->RefreshVirtualList();
    ChangeRole();
}

void SuitView::OnClickSkinItem() {
    if (!skinList) return;
    const int selected = skinList->SelectedIndex();
    if (selected == currentSkinIndex || selected < 0 || selected >= static_cast<int>(currentSkin.size())) return;
    currentSkinIndex = selected;
    skinList->RefreshVirtualList();
    ChangeRole();
}

// Shows the browsed role in the browsed skin. When the model cannot be had, the old preview stays,
// while the name and the button still move on to the new role.
void SuitView::ChangeRole() {
    auto& log = GetEngine().GetLog();
    const GameActorConfig* r = BrowsedRole();
    if (!r) {
        log.Error("SuitView: no role to show");
        return;
    }
    const GameActorSkinConfig* s = BrowsedSkin();
    // The model key takes skin_id, the number within the role, and not the table-wide id; a role
    // without skins uses 0.
    const std::string key = RoleModelKey(r->id, s ? s->skin_id : 0);
    auto model = PoolMgr::Ins().CreateRoleSuitFromPoll(key);
    auto next = model ? model->GetComponent<Role>() : nullptr;
    if (!next) {
        log.Error("SuitView: no preview model " + key + " with a Role; the preview stays as it was");
    } else {
        next->actorConfig = *r;
        ShowRolePreview(model, *next, roleGraph, goWrapper, ROLE_SCALE, ROLE_AT);
        // Kept for the swipe handlers, which turn this model, and for StopRole when the shop is
        // left.
        role = next;
    }
    if (nameText) ShowTableName(*nameText, RoleNameKey(r->id), r->actor_name);
    ChangeButton();
}

// Chooses the button's page from ownership, and has to run after any change of the browsed item,
// of ownership or of an ad count.
void SuitView::ChangeButton() {
    const GameActorConfig* r = BrowsedRole();
    if (!r) return;
    const GameActorSkinConfig* s = BrowsedSkin();
    const bool roleOwned = OwnsRole(r->id);
    // A role without skins counts as owned in full. This also makes the code below correct: past
    // this point an owned role must have a non-null s, and only then is s read.
    if (roleOwned && (!s || OwnsSkin(*s))) {
        const SaveData& save = GameData::Instance().Save();
        const bool inUse = save.actorId == r->id && (s ? save.skinId == s->id : true);
        SetPage(buttonController, inUse ? PAGE_IN_USE : PAGE_USE);
        return;
    }
    // A locked role is what is for sale; its skins do not count until it is owned.
    const bool isRole = !roleOwned;
    const int32_t consumeType = isRole ? r->consume_type : s->consume_type;
    const int32_t consume = isRole ? r->consume : s->consume;
    const int32_t id = isRole ? r->id : s->id;
    std::weak_ptr<SuitView> weak = std::static_pointer_cast<SuitView>(shared_from_this());
    if (consumeType == 1) {
        SetPage(buttonController, PAGE_AD);
        if (adButton) {
            adButton->SetTitle(Local("shop.adProgress", {{"got", std::to_string(AdCount(id))}, {"need", std::to_string(consume)}}));
            // Set and not Add as in InitEvent: this line runs again with each ChangeButton, and
            // handlers piling up would make one press act several times. isRole is captured, so
            // the press concerns what the button offered when it was drawn.
            adButton->OnClick().Set([weak, isRole] {
                if (auto self = weak.lock()) self->OnClickAd(isRole);
            });
        }
    } else {
        SetPage(buttonController, PAGE_COIN);
        if (coinButton) {
            if (auto* price = coinButton->GetChildAs<ui::TextField>("n6")) price->SetText(std::to_string(consume));
            coinButton->OnClick().Set([weak, isRole] {
                if (auto self = weak.lock()) self->OnClickCoin(isRole);
            });
        }
    }
}

void SuitView::OnClickCoin(bool isRole) {
    const GameActorConfig* r = BrowsedRole();
    const GameActorSkinConfig* s = BrowsedSkin();
    // A skin is needed only when a skin is being bought; a locked role can be bought without one.
    if (!r || (!isRole && !s)) return;
    const int32_t price = isRole ? r->consume : s->consume;
    auto& data = GameData::Instance();
    // A total equal to the price is not enough.
    if (price < data.Save().glod) {
        // Changed in memory only; GetRole or GetSkin writes the save, so the payment and the
        // unlock go into the same write.
        data.Save().glod -= price;
        ChangeTotalGlod();
        if (isRole) {
            GetRole();
        } else {
            GetSkin();
        }
        return;
    }
    UIMgr::Ins().showWindow<GetCoinTipsWindow>();
}

void SuitView::OnClickAd(bool isRole) {
    const GameActorConfig* r = BrowsedRole();
    const GameActorSkinConfig* s = BrowsedSkin();
    if (!r || (!isRole && !s)) return;
    const int32_t id = isRole ? r->id : s->id;
    const int32_t consume = isRole ? r->consume : s->consume;
    // At or past the number of ads the item asks for, it unlocks without another ad.
    if (AdCount(id) >= consume) {
        if (isRole) {
            GetRole();
        } else {
            GetSkin();
        }
        return;
    }
    auto& ads = AdMgr::Instance();
    // Both fields are set before PlayAd, since CallBackAd credits whatever item adIndex names.
    ads.adIndex = id;
    ads.adType = AdMgr::TYPE_GET_SUIT_TIMES;
    ads.PlayAd();
}

// Credits the item the ad was started for, even if another one is being browsed by now. The count
// is saved at once, so ads already watched are kept, but nothing is unlocked here.
void SuitView::CallBackAd() {
    const int32_t id = AdMgr::Instance().adIndex;
    auto at = std::find_if(adRoleSave.begin(), adRoleSave.end(), [id](const auto& e) { return e.first == id; });
    if (at == adRoleSave.end()) {
        adRoleSave.emplace_back(id, 1);
    } else {
        ++at->second;
    }
    auto& data = GameData::Instance();
    WriteAdTaskCounts(data.Save(), adRoleSave);
    data.WriteSave();
    Refresh();
}

void SuitView::Celebrate() {
    // The new look on its pedestal: a glow, sparkles and the turntable popping under it.
    ui::UiObject* pedestal = clickCom ? clickCom->GetChild("turntable") : nullptr;
    // Aims 300 units off the turntable's centre; without a turntable the middle of the design size
    // is used.
    const glm::vec2 at = pedestal ? pedestal->CenterInRoot() - glm::vec2(0, 300) : ui::UiRoot::kDesignSize * 0.5f;
    engine::AppContext::Current().Single<CoinFlight>().Celebrate(at, pedestal);
}

void SuitView::GetRole() {
    const GameActorConfig* browsed = BrowsedRole();
    if (!browsed) return;
    const GameActorConfig r = *browsed;  // the catalogue is rebuilt below
    auto& data = GameData::Instance();
    AddActor(data.Save(), r.id);
    if (const auto* base = BaseSkinOf(r.id)) {
        // The base skin comes with the role, so the role can be worn as soon as it is unlocked.
        AddSkin(data.Save(), base->id);
    } else {
        GetEngine().GetLog().Error("SuitView: role " + std::to_string(r.id) + " has no skin with skin_id 0 to unlock");
    }
    data.WriteSave();
    // Reads the save, so it has to follow AddActor and AddSkin. The role leaves the locked part of
    // the list for the owned part, which is why its index is looked up again below.
    GetRoleSkinConfig();
    for (std::size_t i = 0; i < actorConfigs.size(); ++i) {
        if (actorConfigs[i].id == r.id) currentRoleIndex = static_cast<int>(i);
    }
    if (roleList) roleList->SetSelectedIndex(currentRoleIndex);
    Refresh();
    Celebrate();
    GameSounds::PlayDialog(GameSounds::kUnlock);
    UIMgr::Ins().ShowTipsView(Tr("shop.unlocked"));
}

void SuitView::GetSkin() {
    const GameActorConfig* r = BrowsedRole();
    const GameActorSkinConfig* browsed = BrowsedSkin();
    if (!r || !browsed) return;
    // The ids are copied out first, because the rebuild and the new currentSkin leave r and
    // browsed pointing at replaced elements.
    const int32_t roleId = r->id;
    const int32_t skinId = browsed->id;
    auto& data = GameData::Instance();
    AddSkin(data.Save(), skinId);
    data.WriteSave();
    GetRoleSkinConfig();
    // Taken anew from the rebuilt catalogue, where owned skins have moved forward; the index is
    // then found by id, not carried over.
    currentSkin = skinConfigs[roleId];
    currentSkinIndex = 0;
    for (std::size_t i = 0; i < currentSkin.size(); ++i) {
        if (currentSkin[i].id == skinId) currentSkinIndex = static_cast<int>(i);
    }
    if (skinList) skinList->SetSelectedIndex(currentSkinIndex);
    Refresh();
    Celebrate();
    GameSounds::PlayDialog(GameSounds::kUnlock);
}

void SuitView::OnClickConfirm() {
    const GameActorConfig* r = BrowsedRole();
    const GameActorSkinConfig* s = BrowsedSkin();
    // The button's page normally rules this out; the check keeps a role or skin that is not owned
    // out of the save.
    if (!r || !s || !OwnsRole(r->id) || !OwnsSkin(*s)) {
        GetEngine().GetLog().Error("SuitView: only an owned role in an owned skin can be chosen");
        return;
    }
    auto& data = GameData::Instance();
    // The role and skin are saved as a pair, so that the saved skin belongs to the saved role, as
    // ChosenSkinIndex expects.
    data.Save().actorId = r->id;
    data.Save().skinId = s->id;
    data.WriteSave();
    ChangeButton();
}

// For changes of ownership or ad counts: it redraws the rows and the button but leaves the preview
// model alone, which ChangeRole handles.
void SuitView::Refresh() {
    if (roleList) roleList->RefreshVirtualList();
    if (skinList) skinList->RefreshVirtualList();
    ChangeButton();
}

void SuitView::ChangeTotalGlod() {
    if (glodText) glodText->SetText(std::to_string(GameData::Instance().Save().glod));
}

void SuitView::StopRole() {
    if (!role) return;
    role->StopAllRoutines();
    role->RemovePos();
}

void SuitView::OnClickBack() {
    UIMgr::Ins().showNextView<MainView>();
    StopRole();
    if (LeaveAdSwitchedOn()) {
        auto& ads = AdMgr::Instance();
        ads.adType = AdMgr::TYPE_FORCE;
        ads.PlayAd();
    }
}

// Keeps the starting point in pos, which OnSwipeMove passes to TurnPreview along with the new
// position.
void SuitView::OnSwipeBegin(glm::vec2 position) { pos = {position.x, position.y, 0.0f}; }

void SuitView::OnSwipeMove(glm::vec2 position) { TurnPreview(role.get(), pos, position); }

void SuitView::OnSwipeEnd(glm::vec2 /*position*/) {}

}  // namespace parkour
