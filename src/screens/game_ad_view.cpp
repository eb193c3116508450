/*
 * Offers the player an ad or a restart. The n1 button starts the ad and leaves the view open until
 * HIDE_AD_VIEW arrives; n2 closes it at once and then announces GAME_RESTART.
 */
#include "screens/game_ad_view.h"

#include "frame/event_config.h"
#include "frame/event_mgr.h"
#include "host/ad_mgr.h"
#include "ui/ui_component.h"

namespace parkour {

ViewAttr GameAdView::Attr() { return {"Game/UI/Game", "Game", "Frame_ad", false}; }

void GameAdView::InitUI() { InitEvent(); }

void GameAdView::InitEvent() {
    // The handlers hold the view weakly: they neither keep it alive nor touch it once it is gone.
    std::weak_ptr<GameAdView> weak = std::static_pointer_cast<GameAdView>(shared_from_this());
    if (auto* play = SearchChild("n1")) {
        play->OnClick().Add([] {
            // A type left over from another screen would pay that screen's reward for this ad.
            AdMgr::Instance().adType = kAdType;
            AdMgr::Instance().PlayAd();
        });
    }
    if (auto* restart = SearchChild("n2")) {
        restart->OnClick().Add([weak] {
            if (auto self = weak.lock()) self->Restart();
        });
    }
    RegisterEvent(EventConfig::HIDE_AD_VIEW, [weak] {
        if (auto self = weak.lock()) self->Resurrection();
    });
}

// Both overloads start the show animation, so the view appears the same way with or without data.
void GameAdView::InitData() {
    BaseView::InitData();
    OnShowAnimation();
}

void GameAdView::InitData(const std::any& data) {
    BaseView::InitData(data);
    OnShowAnimation();
}

void GameAdView::Restart() {
    OnHideAnimation();
    EventMgr::Ins().DispachEvent(EventConfig::GAME_RESTART);
}

void GameAdView::Resurrection() { OnHideAnimation(); }

}  // namespace parkour
