#pragma once

#include "view/base_window.h"
#include "view/view_attr.h"

namespace parkour {

/// The distance tasks and reward codes.
class TaskWindow : public BaseWindow {
  public:
    static ViewAttr Attr();

    void InitUI() override;

  protected:
    /// Stays open until closed.
    void OnShown() override {}
};

}  // namespace parkour
