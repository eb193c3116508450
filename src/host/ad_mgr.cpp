/*
 * Sends the host the ad request that adType selects and tracks whether a completion is owed.
 * PlayAd sets the flag and TakeCompletion clears it, so adType must be set before PlayAd.
 */
#include "host/ad_mgr.h"

#include "engine/app_context.h"
#include "host/sdk_mgr.h"
#include "ui/ui_root.h"

namespace parkour {

AdMgr& AdMgr::Instance() { return engine::AppContext::Current().Single<AdMgr>(); }

void AdMgr::PlayAd() {
    auto& sdk = SdkMgr::Ins();
    if (adType == TYPE_FORCE) {
        sdk.PlayFullscreenAdCSJ();
    } else {
        sdk.SdkPlayAdCSJ();
    }
    sdk.SdkClickAd();
    // A flag, not a counter: two requests before a report still pay once.
    awaitingCompletion_ = true;
    engine::AppContext::Current().Single<ui::UiRoot>().StopBackground();
}

bool AdMgr::TakeCompletion() {
    const bool pays = awaitingCompletion_;
    awaitingCompletion_ = false;
    return pays;
}

}  // namespace parkour
