#pragma once

#include "view/base_view.h"
#include "view/view_attr.h"

namespace parkour {

/// The touch-effect layer above every view.
class TouchScreenView : public BaseView {
  public:
    static ViewAttr Attr();

    void InitUI() override;
};

}  // namespace parkour
