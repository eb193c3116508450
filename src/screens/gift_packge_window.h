#pragma once

#include <cstdint>

#include "view/base_window.h"
#include "view/view_attr.h"

namespace ui {
class PageController;
class TextField;
}  // namespace ui

namespace parkour {

/// The daily gift pack: GET_AWARD coins per watched ad, MAX_TIMES claims a day.
class GiftPackgeWindow : public BaseWindow {
  public:
    static ViewAttr Attr();

    /// Coins of one claim.
    static constexpr int32_t GET_AWARD = 500;
    /// Claims per day.
    static constexpr int32_t MAX_TIMES = 5;
    /// Pages of "c1".
    static constexpr int PAGE_LEFT = 0;
    static constexpr int PAGE_NONE_LEFT = 1;

    /// "c1": page 0 claims left, page 1 none left.
    ui::PageController* controller = nullptr;
    /// "n5": the claims left today.
    ui::TextField* timesText = nullptr;
    /// "n4": the coins of one claim.
    ui::TextField* awardText = nullptr;

    void InitUI() override;
    void InitEvent() override;
    void InitData() override;

    /// "n6": asks for the rewarded ad.
    void OnClickGetAward();
    /// The ad was watched: pays one claim while today's claims last.
    void GetAward();

    /// Claims left today, never below 0.
    static int32_t ClaimsLeft();

  protected:
    /// Stays open until closed.
    void OnShown() override {}

  private:
    void ShowTimes();
};

}  // namespace parkour
