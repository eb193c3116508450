#include "screens/gift_packge_window.h"

namespace parkour {

ViewAttr GiftPackgeWindow::Attr() {
    return {"Game/UI/Frame_Giftpack", "Frame_Giftpack", "Frame_Giftpack", false};
}

void GiftPackgeWindow::InitUI() {
    CreateWindow<GiftPackgeWindow>();
}

}  // namespace parkour
