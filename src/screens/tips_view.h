#pragma once

#include "engine/routine.h"
#include "screens/game_tips_info.h"
#include "view/base_view.h"
#include "view/view_attr.h"

namespace ui {
class TextField;
}

namespace parkour {

/// A short message over the current screen that closes by itself about 1.2 s after it opens.
/// Opened through UIMgr::ShowTipsView; one instance is reused for every tip.
class TipsView : public BaseView {
  public:
    static ViewAttr Attr();

    /// The payload of the tip on screen.
    GameTipsInfo info;
    /// The child "n1"; nullptr when the component lacks it (the text is then not shown).
    ui::TextField* context = nullptr;

    void InitUI() override;
    /// Takes a GameTipsInfo, shows its text at once and starts OnShow.
    void InitData(const std::any& data) override;

    /// The open animation, 1 s on screen, then the close animation (which hides the view).
    engine::Routine OnShow();
};

}  // namespace parkour
