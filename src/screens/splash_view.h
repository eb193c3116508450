#pragma once

#include "view/base_view.h"
#include "view/view_attr.h"

namespace parkour {

/// The splash screen.
class SplashView : public BaseView {
  public:
    static ViewAttr Attr();

    void InitUI() override;
};

}  // namespace parkour
