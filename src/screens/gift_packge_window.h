#pragma once

#include "view/base_window.h"
#include "view/view_attr.h"

namespace parkour {

/// The daily gift pack.
class GiftPackgeWindow : public BaseWindow {
  public:
    static ViewAttr Attr();

    void InitUI() override;

  protected:
    /// Stays open until closed.
    void OnShown() override {}
};

}  // namespace parkour
