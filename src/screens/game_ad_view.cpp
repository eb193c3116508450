#include "screens/game_ad_view.h"

namespace parkour {

ViewAttr GameAdView::Attr() {
    return {"Game/UI/Game", "Game", "Frame_ad", false};
}

void GameAdView::InitUI() {}

}  // namespace parkour
