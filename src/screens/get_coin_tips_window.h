#pragma once

#include "view/base_window.h"
#include "view/view_attr.h"

namespace parkour {

/// The shop's not-enough-coins window: two ways to earn coins, a run or the daily gift.
class GetCoinTipsWindow : public BaseWindow {
  public:
    static ViewAttr Attr();

    void InitUI() override;
    void InitEvent() override;
    void InitData() override;

    /// "n7": a run.
    void GotoParkour();
    /// "n8": the daily gift.
    void ShowGiftPackge();

  protected:
    /// Stays open until a button is pressed.
    void OnShown() override {}
};

}  // namespace parkour
