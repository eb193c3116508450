#include "screens/task_window.h"

namespace parkour {

ViewAttr TaskWindow::Attr() {
    return {"Game/UI/Frame_Giftchange", "Frame_Giftchange", "Frame_giftchange", false};
}

void TaskWindow::InitUI() {
    CreateWindow<TaskWindow>();
}

}  // namespace parkour
