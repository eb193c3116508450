#include "screens/parkour_fail_view.h"

namespace parkour {

ViewAttr ParkourFailView::Attr() {
    return {"Game/UI/Parkour", "Parkour", "Frame", false};
}

void ParkourFailView::InitUI() {}

}  // namespace parkour
