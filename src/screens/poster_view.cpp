#include "screens/poster_view.h"

namespace parkour {

ViewAttr PosterView::Attr() {
    return {"Game/UI/AD", "AD", "Frame_ad", false};
}

void PosterView::InitUI() {}

}  // namespace parkour
