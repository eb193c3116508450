#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/game_configs.h"
#include "engine/routine_scheduler.h"
#include "view/base_window.h"
#include "view/view_attr.h"

namespace ui {
class UiComponent;
class VirtualList;
}  // namespace ui

namespace parkour {

struct Code;

/// The distance tasks: one row per task, claimed by watching a rewarded ad (ad type 5). A coin
/// reward is paid at once; a code is drawn from the server ("code/draw"), descrambled, shown in
/// its row and kept in the save. The close button has the main screen recompute its marker.
///
/// A claimed task cannot be claimed again, and a code reply always lands on the task whose ad
/// sent the request, whatever ad was asked for since.
class TaskWindow : public BaseWindow {
  public:
    static ViewAttr Attr();

    static constexpr const char* COIN_URL = "ui://wysj43rpbqfx7";
    static constexpr const char* DIAMONT_URL = "ui://wysj43rpbqfx8";

    /// Child "n8": one row per entry of gameTaskConfigs.
    ui::VirtualList* list = nullptr;
    /// The tasks in display order: table order, claimed tasks of type 0 sunk to the bottom in
    /// claiming order. Rebuilt on every showing.
    std::vector<GameTaskConfig> gameTaskConfigs;
    /// Claimed task ids, in claiming order.
    std::vector<int32_t> finish;
    /// Task id to its descrambled code, for claimed code tasks.
    std::map<int32_t, std::string> activationDic;

    void InitUI() override;
    void InitEvent() override;
    void InitData() override;

    /// The claim button of row `index`: asks the host for the ad of that row's task.
    void OnClickGetAward(int index);
    /// The ad of AdMgr's adIndex was watched: pays the coins, or sends the code request.
    void GetAward();
    /// The reply of "code/draw" for the task whose claim sent it.
    void RequestCode(int32_t taskId, const Code& code);
    /// Re-sorts after a claim and redraws the rows in view.
    void Refresh();

    /// Whether the task is claimed (its reward paid or its code arrived).
    bool IsClaimed(int32_t taskId) const;
    /// Whether the task's "code/draw" is in flight.
    bool IsDrawingCode(int32_t taskId) const;

  protected:
    /// Stays open until its close button is pressed.
    void OnShown() override {}

  private:
    void RenderRow(int index, ui::UiComponent& row);
    const GameTaskConfig* FindTask(int32_t taskId) const;
    /// Moves each claimed task of type 0, in claiming order, to the end.
    void SinkClaimed();
    void DrawCode(const GameTaskConfig& task);

    /// The "code/draw" routine of each code task claimed in this window: while it runs, a second
    /// claim would draw a second code.
    std::map<int32_t, engine::RoutineHandle> drawing_;
};

}  // namespace parkour
