#pragma once

#include <any>

#include "view/base_view.h"
#include "view/view_attr.h"

namespace parkour {

/// The ad pop-up of the role preview run: "n1" plays an ad that pays no reward of another
/// screen, "n2" restarts (back to the preview's start page through GAME_RESTART); HIDE_AD_VIEW
/// closes it.
class GameAdView : public BaseView {
  public:
    static ViewAttr Attr();

    /// The ad type "n1" asks for: none of the rewarded types, so a watched ad raises no reward event.
    static constexpr int kAdType = 0;

    void InitUI() override;
    void InitEvent() override;
    void InitData() override;
    void InitData(const std::any& data) override;
    /// Hides with the close animation and raises GAME_RESTART.
    void Restart();
    /// HIDE_AD_VIEW: hides with the close animation.
    void Resurrection();
};

}  // namespace parkour
