#pragma once

#include "view/base_view.h"
#include "view/view_attr.h"

namespace parkour {

/// The ad pop-up of the role preview run.
class GameAdView : public BaseView {
  public:
    static ViewAttr Attr();

    void InitUI() override;
};

}  // namespace parkour
