#include "screens/game_over_view.h"

namespace parkour {

ViewAttr GameOverView::Attr() {
    return {"Game/UI/Game", "Game", "Frame_gameover", false};
}

void GameOverView::InitUI() {}

}  // namespace parkour
