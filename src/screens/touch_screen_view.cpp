#include "screens/touch_screen_view.h"

namespace parkour {

ViewAttr TouchScreenView::Attr() {
    return {"Game/UI/Game", "Game", "TouchScreen", false};
}

void TouchScreenView::InitUI() {}

}  // namespace parkour
