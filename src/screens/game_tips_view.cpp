#include "screens/game_tips_view.h"

namespace parkour {

ViewAttr GameTipsView::Attr() {
    return {"Game/UI/Game", "Game", "Frame_tips", false};
}

void GameTipsView::InitUI() {}

}  // namespace parkour
