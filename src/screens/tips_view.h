#pragma once

#include "view/base_view.h"
#include "view/view_attr.h"

namespace parkour {

/// A short message over the current screen that closes by itself.
class TipsView : public BaseView {
  public:
    static ViewAttr Attr();

    void InitUI() override;
};

}  // namespace parkour
