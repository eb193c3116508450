#include "screens/splash_view.h"

namespace parkour {

ViewAttr SplashView::Attr() {
    return {"Game/UI/Splash", "Splash", "Splash", false};
}

void SplashView::InitUI() {}

}  // namespace parkour
