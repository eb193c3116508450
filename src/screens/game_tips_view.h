#pragma once

#include "view/base_view.h"
#include "view/view_attr.h"

namespace parkour {

/// A tips pop-up with two close buttons ("n0" and "n1"); no screen of the game opens it yet.
class GameTipsView : public BaseView {
  public:
    static ViewAttr Attr();

    void InitUI() override;
    void InitEvent() override;
    /// Opens with the open animation.
    void InitData() override { OnShowAnimation(); }
};

}  // namespace parkour
