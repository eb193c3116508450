#include "screens/privacy_view.h"

namespace parkour {

ViewAttr PrivacyView::Attr() {
    return {"Game/UI/Privacy", "Privacy", "Privacy", false};
}

void PrivacyView::InitUI() {}

}  // namespace parkour
