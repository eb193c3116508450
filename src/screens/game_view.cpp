#include "screens/game_view.h"

namespace parkour {

ViewAttr GameView::Attr() {
    return {"Game/UI/Game", "Game", "Game", false};
}

void GameView::InitUI() {}

}  // namespace parkour
