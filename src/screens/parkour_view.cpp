#include "screens/parkour_view.h"

namespace parkour {

ViewAttr ParkourView::Attr() {
    return {"Game/UI/Parkour", "Parkour", "Parkour", false};
}

void ParkourView::InitUI() {}

}  // namespace parkour
