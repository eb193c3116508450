#include "screens/get_coin_tips_window.h"

namespace parkour {

ViewAttr GetCoinTipsWindow::Attr() {
    return {"Game/UI/Suit", "Suit", "Frame_lack", false};
}

void GetCoinTipsWindow::InitUI() {
    CreateWindow<GetCoinTipsWindow>();
}

}  // namespace parkour
