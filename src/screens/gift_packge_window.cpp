/*
 * Trades watched ads for coins up to a limit, with the claims taken kept in the save as
 * awardTimes. A click pays nothing by itself: OnClickGetAward requests the ad, and GetAward pays
 * when AD_GET_GIFT_PACKGE comes over the event bus. Button, payment and display all take the limit
 * from ClaimsLeft. GetAward writes the save first and tells the coin displays afterwards.
 */
#include "screens/gift_packge_window.h"

#include <algorithm>
#include <string>

#include "data/game_data.h"
#include "data/game_sounds.h"
#include "data/texts.h"
#include "engine/app_context.h"
#include "engine/log.h"
#include "frame/event_config.h"
#include "frame/event_mgr.h"
#include "host/ad_mgr.h"
#include "ui/packages.h"
#include "ui/ui_component.h"
#include "ui/widgets.h"

namespace parkour {

namespace {
engine::Log& TheLog() { return engine::AppContext::Current().GetEngine().GetLog(); }
}  // namespace

ViewAttr GiftPackgeWindow::Attr() {
    return {"Game/UI/Frame_Giftpack", "Frame_Giftpack", "Frame_Giftpack", false};
}

int32_t GiftPackgeWindow::ClaimsLeft() {
    // The save counts claims taken, so 2 taken leave 5 - 2 = 3; a stored count above 5 gives 0,
    // not a negative number.
    return std::max(0, MAX_TIMES - GameData::Instance().Save().awardTimes);
}

void GiftPackgeWindow::InitUI() {
    // Start-up adds the package; added here too so that the window never depends on that.
    engine::AppContext::Current().Single<ui::UiPackages>().AddPackage(Attr().PackagePath());
    CreateWindow<GiftPackgeWindow>();
    if (auto* content = ContentPane()) {
        controller = content->GetController("c1");
        timesText = content->GetChildAs<ui::TextField>("n5");
        awardText = content->GetChildAs<ui::TextField>("n4");
        if (!controller || !timesText || !awardText) {
            TheLog().Error("GiftPackgeWindow: the component Frame_Giftpack lacks one of c1, n4 or n5");
        }
    }
    InitEvent();
}

void GiftPackgeWindow::InitEvent() {
    std::weak_ptr<GiftPackgeWindow> weak = std::static_pointer_cast<GiftPackgeWindow>(shared_from_this());
    if (auto* claim = SearchChild("n6")) {
        claim->OnClick().Add([weak] {
            if (auto self = weak.lock()) self->OnClickGetAward();
        });
    }
    if (auto* close = SearchChild("n7")) {
        close->OnClick().Add([weak] {
            if (auto self = weak.lock()) self->HideWindow();
        });
    }
    // Stays registered while the window is closed: a late completion still pays. Replacing, so a
    // window built after the manager forgot an earlier one is the one that pays.
    EventMgr::Ins().ReplaceEvent(EventConfig::AD_GET_GIFT_PACKGE, std::function<void()>([weak] {
                                      if (auto self = weak.lock()) self->GetAward();
                                  }));
}

void GiftPackgeWindow::InitData() {
    BaseWindow::InitData();
    if (awardText) awardText->SetText(std::to_string(GET_AWARD));
    ShowTimes();
}

void GiftPackgeWindow::ShowTimes() {
    const int32_t left = ClaimsLeft();
    if (timesText) timesText->SetText(LocalCount("gift.claimsLeft", left));
    if (controller) controller->SetSelectedIndex(left <= 0 ? PAGE_NONE_LEFT : PAGE_LEFT);
    // One coin per claim of the day: bright while it is left, faded once it is taken.
    auto* claims = ContentPane() != nullptr ? ContentPane()->GetChildAs<ui::UiComponent>("claims") : nullptr;
    static constexpr const char* kClaimIcons[MAX_TIMES] = {"c0", "c1", "c2", "c3", "c4"};
    for (int i = 0; claims != nullptr && i < MAX_TIMES; ++i) {
        if (auto* icon = claims->GetChildAs<ui::Image>(kClaimIcons[i])) {
            // With 3 claims left, icons 0 to 2 stay bright at full size and icons 3 and 4 are
            // faded at 0.8.
            const bool open = i < left;
            icon->SetTint(open ? ui::Color{1, 1, 1, 1} : ui::Color{0.45f, 0.45f, 0.45f, 0.55f});
            icon->SetScale(glm::vec2(open ? 1.0f : 0.8f));
            icon->SetPivot({0.5f, 0.5f});
        }
    }
}

void GiftPackgeWindow::OnClickGetAward() {
    if (ClaimsLeft() <= 0) {
        TheLog().Info("GiftPackgeWindow: today's claims are used up; no ad requested");
        return;
    }
    auto& ads = AdMgr::Instance();
    // adType is shared state on AdMgr, and the main screen sets it to TYPE_FORCE for its own ad,
    // so it is set again before each request here.
    ads.adType = AdMgr::TYPE_GET_GIFT;
    ads.PlayAd();
}

void GiftPackgeWindow::GetAward() {
    auto& data = GameData::Instance();
    // Checked again because the click's check may be out of date: if two completions arrive with
    // one claim left, the first pays and the second ends here.
    if (ClaimsLeft() <= 0) {
        TheLog().Error("GiftPackgeWindow: a gift claim arrived with today's " + std::to_string(MAX_TIMES) +
                       " claims used up; nothing paid");
        ShowTimes();
        return;
    }
    // The claim and its coins go into the same write: 4 claims and 1200 coins become 5 and 1700.
    data.Save().awardTimes += 1;
    data.Save().glod += GET_AWARD;
    data.WriteSave();
    ShowTimes();
    GameSounds::PlayDialog(GameSounds::kClaim);
    auto& bus = EventMgr::Ins();
    // Sent after the save has changed, since the main screen's listener reads the new total from
    // there.
    bus.DispachEvent(EventConfig::CHANGE_TOTAL_GLOD);
    bus.DispachEvent(EventConfig::CHANGE_SUIT_GLOD);
}

}  // namespace parkour
