#include "screens/game_tips_view.h"

#include "ui/ui_component.h"

namespace parkour {

ViewAttr GameTipsView::Attr() {
    return {"Game/UI/Game", "Game", "Frame_tips", false};
}

void GameTipsView::InitUI() {
    InitEvent();
}

void GameTipsView::InitEvent() {
    // Weakly held: the view owns its UI and so these handlers.
    std::weak_ptr<GameTipsView> weak = std::static_pointer_cast<GameTipsView>(shared_from_this());
    for (const char* name : {"n0", "n1"}) {
        if (auto* button = SearchChild(name)) {
            button->OnClick().Set([weak] {
                if (auto self = weak.lock(); self && !self->IsDestroyed()) self->OnHideAnimation();
            });
        }
    }
}

}  // namespace parkour
