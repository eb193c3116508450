#pragma once

#include "view/base_view.h"
#include "view/view_attr.h"

namespace parkour {

/// The run result and revival pop-up.
class ParkourFailView : public BaseView {
  public:
    static ViewAttr Attr();

    void InitUI() override;
};

}  // namespace parkour
