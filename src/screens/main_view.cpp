#include "screens/main_view.h"

namespace parkour {

ViewAttr MainView::Attr() {
    return {"Game/UI/Main", "Main", "Main", false};
}

void MainView::InitUI() {}

}  // namespace parkour
