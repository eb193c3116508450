/*
 * Plays the splash as one timed routine and retires its UI package when the view is destroyed.
 */
#include "screens/splash_view.h"

#include "engine/app_context.h"
#include "host/sdk_mgr.h"
#include "ui/packages.h"

namespace parkour {

ViewAttr SplashView::Attr() {
    return {"Game/UI/Splash", "Splash", "Splash", false};
}

void SplashView::InitData() {
    StartRoutine(ShowSplash());
}

engine::Routine SplashView::ShowSplash() {
    co_await engine::WaitSeconds{1};
    SdkMgr::Ins().PlaySplashAd();
    SdkMgr::Ins().OnLogin();
}

void SplashView::OnDestroy() {
    BaseView::OnDestroy();
    auto& context = engine::AppContext::Current();
    // The view may be destroyed after the package store is gone; then there is nothing to retire.
    if (context.HasSingle<ui::UiPackages>()) context.Single<ui::UiPackages>().Retire(Attr().PackagePath());
}

}  // namespace parkour
