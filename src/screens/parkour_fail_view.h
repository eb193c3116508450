#pragma once

#include <cstdint>

#include "run/parkour_info.h"
#include "view/base_view.h"
#include "view/view_attr.h"

namespace ui {
class TextField;
}

namespace parkour {

/// The pop-up that ends or interrupts a run, over the run screen. Pages of "c1": 0 failure
/// (revive or decline), 1 collect (double with an ad, or collect), 2 pause (continue or give
/// up). Every page shows the run, the best distance, the revivals left and the next task reward.
class ParkourFailView : public BaseView {
  public:
    static ViewAttr Attr();

    static constexpr int32_t MAX_RESURRECTION_TIMES = 10;
    static constexpr int PAGE_FAIL = 0;
    static constexpr int PAGE_COLLECT = 1;
    static constexpr int PAGE_PAUSE = 2;
    /// Seconds from the failure page opening to its jingle.
    static constexpr double JINGLE_DELAY = 0.6;

    ui::TextField* currentDisText = nullptr;
    ui::TextField* bestDisText = nullptr;
    ui::TextField* nextDisText = nullptr;
    ui::TextField* glodAwardText = nullptr;
    ui::TextField* diamondAwardText = nullptr;
    ui::TextField* currentAwardText = nullptr;
    ui::TextField* resText = nullptr;
    ParkourInfo info;

    void InitUI() override;
    void InitEvent() override;
    /// `data` is the ParkourInfo of the run.
    void InitData(const std::any& data) override;

    void OnClickResurrection();
    void OnClickNoResurrection();
    void CallBackResurrection();
    void OnClickDouble();
    void CallbackDouble();
    void OnClickGet();
    /// The collect page's watch-again: pays as the collect button does and plays the run again.
    void OnClickWatchAgain();
    void OnClickContinue();
    void OnClickQuit();

  private:
    void FillAwardPreview();
    /// Says under the awards that the run was played slower, when its clock went below normal.
    void ShowSlowerNote(float slowestClock);
    /// The failed run's jingle, or the new best distance's.
    engine::Routine PlayResultJingle(bool newBest);
    /// Pays `coins`, raises the best distance, marks the shop hint, writes the save and leaves
    /// for the main screen, or (`watchAgain`) for the run played again.
    void Collect(int32_t coins, bool watchAgain = false);
    /// The pop-up shows `page` and no button of it has been used yet.
    bool Offers(int page) const;

    /// Set by the first button that leaves a page, so that a second press during the close
    /// animation does nothing.
    bool closing_ = false;
};

}  // namespace parkour
