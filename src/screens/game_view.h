#pragma once

#include "view/base_view.h"
#include "view/view_attr.h"

namespace parkour {

/// The role preview run screen.
class GameView : public BaseView {
  public:
    static ViewAttr Attr();

    void InitUI() override;
};

}  // namespace parkour
