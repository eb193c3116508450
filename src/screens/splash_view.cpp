#include "screens/splash_view.h"

#include "host/sdk_mgr.h"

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

}  // namespace parkour
