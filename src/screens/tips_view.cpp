#include "screens/tips_view.h"

#include "screens/game_tips_info.h"
#include "view/ui_mgr.h"

namespace parkour {

ViewAttr TipsView::Attr() {
    return {"Game/UI/Common", "Common", "Frame_gain", false};
}

void TipsView::InitUI() {}

// Defined beside the tips view, so that the view library needs no screen class.
void UIMgr::ShowTipsView(const std::string& context) {
    GameTipsInfo info;
    info.context = context;
    showNextPopupView<TipsView, GameTipsInfo>(std::move(info));
}

}  // namespace parkour
