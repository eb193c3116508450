#include "screens/suit_view.h"

namespace parkour {

ViewAttr SuitView::Attr() {
    return {"Game/UI/Suit", "Suit", "Suit", false};
}

void SuitView::InitUI() {}

}  // namespace parkour
