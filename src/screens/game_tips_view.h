#pragma once

#include "view/base_view.h"
#include "view/view_attr.h"

namespace parkour {

/// A tips pop-up with two close buttons.
class GameTipsView : public BaseView {
  public:
    static ViewAttr Attr();

    void InitUI() override;
};

}  // namespace parkour
