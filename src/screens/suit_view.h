#pragma once

#include "view/base_view.h"
#include "view/view_attr.h"

namespace parkour {

/// The role and skin shop.
class SuitView : public BaseView {
  public:
    static ViewAttr Attr();

    void InitUI() override;
};

}  // namespace parkour
