/*
 * Runs the distance-task window, from loading the table to booking a reward. InitData copies the
 * table and reads the claims from the save, and RenderRow draws from those copies. A claim travels
 * from OnClickGetAward through AdMgr's adIndex and the ad event to GetAward, which books coins at
 * once or goes on through DrawCode to RequestCode. The claimed ids live both in finish and in the
 * save, so a successful claim has to update both before Refresh re-sorts and redraws. Callbacks
 * hold the window weakly and do nothing to it once it is gone.
 */
#include "screens/task_window.h"

#include <algorithm>

#include "data/game_data.h"
#include "data/game_sounds.h"
#include "data/json_config.h"
#include "data/save_lists.h"
#include "data/texts.h"
#include "engine/app_context.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "frame/event_config.h"
#include "frame/event_mgr.h"
#include "host/ad_mgr.h"
#include "host/sdk_mgr.h"
#include "net/code.h"
#include "net/game_tools.h"
#include "net/net_header_config.h"
#include "net/net_mgr.h"
#include "ui/page_controller.h"
#include "ui/ui_component.h"
#include "ui/virtual_list.h"
#include "ui/widgets.h"
#include "view/game_driver.h"

namespace parkour {

namespace {

engine::Log& TheLog() {
    return engine::AppContext::Current().GetEngine().GetLog();
}

std::string TaskName(int32_t taskId) {
    std::string text = "TaskWindow: task ";
    text += std::to_string(taskId);
    return text;
}

// "320/500米" and a bar filled as far: the best distance towards the target, never past it.
void ShowProgress(ui::UiComponent& row, int32_t best, int32_t target) {
    // The upper bound is raised to at least 0 because std::clamp is undefined when its bounds are
    // reversed, as a negative target would make them. A best of 620 against a target of 500 gives
    // 500; a negative best gives 0.
    const int32_t reached = std::clamp(best, 0, std::max(target, 0));
    if (auto* progress = row.GetChildAs<ui::TextField>("progress")) {
        progress->SetText(Local("tasks.progress", {{"best", std::to_string(reached)}, {"target", std::to_string(target)}}));
    }
    auto* bar = row.GetChild("bar");
    auto* track = row.GetChild("track");
    if (bar != nullptr && track != nullptr) {
        // With 320 of 500 the share is 0.64, so a track 400 wide gives a bar 256 wide. A target of
        // 0 or less counts as full, which also avoids dividing by zero.
        const float share = target > 0 ? static_cast<float>(reached) / static_cast<float>(target) : 1.0f;
        bar->SetSize({track->Size().x * share, track->Size().y});
        bar->SetVisible(share > 0);
    }
}

}  // namespace

ViewAttr TaskWindow::Attr() {
    return {"Game/UI/Frame_Giftchange", "Frame_Giftchange", "Frame_giftchange", false};
}

void TaskWindow::InitUI() {
    CreateWindow<TaskWindow>();
    // Without a content pane no children are looked up and no handlers are registered.
    if (!ContentPane()) return;
    list = dynamic_cast<ui::VirtualList*>(SearchChild("n8"));
    if (!list) TheLog().Error("TaskWindow: the component Frame_giftchange has no list n8");
    InitEvent();
}

void TaskWindow::InitEvent() {
    std::weak_ptr<TaskWindow> weak = std::static_pointer_cast<TaskWindow>(shared_from_this());
    if (auto* close = SearchChild("n0")) {
        close->OnClick().Add([weak] {
            // Dispatched outside the lock, so the marker event goes out even when the window has
            // already been destroyed.
            EventMgr::Ins().DispachEvent(EventConfig::INIT_MAIN_RED_POINT);
            if (auto self = weak.lock()) self->HideWindow();
        });
    }
    EventMgr::Ins().RegisterEvent(EventConfig::AD_GET_TASK_AWARD, std::function<void()>([weak] {
                                      if (auto self = weak.lock()) self->GetAward();
                                  }));
}

void TaskWindow::InitData() {
    BaseWindow::InitData();
    const auto* tasks = JsonConfig::GameTaskConfigs();
    // A copy, because SinkClaimed reorders it; the shared table keeps its own order. Starting from
    // the table on each showing also discards the order left by the last one.
    gameTaskConfigs = tasks ? *tasks : std::vector<GameTaskConfig>{};
    if (!tasks) TheLog().Error("TaskWindow: no task table; the list is empty");
    finish.clear();
    activationDic.clear();

    const SaveData& save = GameData::Instance().Save();
    finish = ReadTaskIds(save);
    // Needs both the fresh task copy and finish, so it runs after the two are loaded and before
    // any row is drawn.
    SinkClaimed();
    // The first code stored for a task is the one it was claimed with.
    for (const auto& entry : ReadActivationCodes(save)) activationDic.emplace(entry.taskId, entry.code);

    // The claim data above is loaded even without a list, since GetAward and RequestCode work from
    // it.
    if (!list) return;
    std::weak_ptr<TaskWindow> weak = std::static_pointer_cast<TaskWindow>(shared_from_this());
    list->SetItemRenderer([weak](int index, ui::UiComponent& row) {
        if (auto self = weak.lock()) self->RenderRow(index, row);
    });
    list->SetNumItems(static_cast<int>(gameTaskConfigs.size()));
    // Rows already in view from the last showing are drawn again from the fresh lists.
    list->RefreshVirtualList();
}

// Rotating a task to the end shifts the later ones up by one and keeps their order. With tasks 1,
// 2, 3, 4 of type 0 and finish holding 2, 1, the order becomes 1, 3, 4, 2 and then 3, 4, 2, 1.
// Running it again gives the same result, so Refresh can call it after every claim. Ids that are
// not in the table and tasks of other types are skipped.
void TaskWindow::SinkClaimed() {
    for (int32_t id : finish) {
        auto at = std::find_if(gameTaskConfigs.begin(), gameTaskConfigs.end(),
                               [id](const GameTaskConfig& task) { return task.id == id; });
        if (at == gameTaskConfigs.end() || at->type != 0) continue;
        std::rotate(at, at + 1, gameTaskConfigs.end());
    }
}

void TaskWindow::RenderRow(int index, ui::UiComponent& row) {
    if (index < 0 || index >= static_cast<int>(gameTaskConfigs.size())) return;
    const GameTaskConfig& task = gameTaskConfigs[static_cast<std::size_t>(index)];
    const bool claimed = IsClaimed(task.id);

    if (auto* page = row.GetController("c1")) page->SetSelectedIndex(claimed ? 1 : 0);
    auto* icon = row.GetChildAs<ui::Loader>("n15");
    auto* reward = row.GetChildAs<ui::TextField>("n14");
    // Type 1 pays coins; every other value is treated as a code reward, matching the branch in
    // GetAward.
    if (task.award_type == 1) {
        if (icon) icon->SetUrl(COIN_URL);
        if (reward) reward->SetText(LocalCount("tasks.coins", task.award_num));
    } else {
        if (icon) icon->SetUrl(DIAMONT_URL);
        if (reward) {
            if (claimed) {
                const auto code = activationDic.find(task.id);
                // A claimed task with no stored code shows the text with an empty code.
                reward->SetText(Local("tasks.code", {{"code", code != activationDic.end() ? code->second : std::string()}}));
            } else {
                reward->SetText(LocalCount("tasks.codeOffer", task.award_num));
            }
        }
    }
    // Claimed rows offer no button: a second claim would pay twice.
    const bool reached = GameData::Instance().Save().maxDistance >= task.target;
    auto* claim = row.GetChild("n8");
    if (claim) claim->SetVisible(reached && !claimed);
    ShowProgress(row, GameData::Instance().Save().maxDistance, task.target);
    if (auto* target = row.GetChildAs<ui::TextField>("n7")) {
        target->SetText(LocalCount("tasks.target", task.target));
    }
    if (claim) {
        std::weak_ptr<TaskWindow> weak = std::static_pointer_cast<TaskWindow>(shared_from_this());
        // The handler keeps the row index, not the task id, so the click is resolved against the
        // order at that moment. Refresh therefore has to redraw the rows whenever it re-sorts.
        claim->OnClick().Set([weak, index] {
            if (auto self = weak.lock()) self->OnClickGetAward(index);
        });
    }
}

// Checks everything again instead of relying on the button's visibility, so that no ad is
// requested for a task that cannot be paid.
void TaskWindow::OnClickGetAward(int index) {
    if (index < 0 || index >= static_cast<int>(gameTaskConfigs.size())) {
        TheLog().Error(std::string("TaskWindow: no task in row ").append(std::to_string(index)));
        return;
    }
    const GameTaskConfig& task = gameTaskConfigs[static_cast<std::size_t>(index)];
    if (IsClaimed(task.id)) {
        TheLog().Error(TaskName(task.id) + " is claimed already; not claimed again");
        return;
    }
    if (IsDrawingCode(task.id)) {
        TheLog().Error(TaskName(task.id) + " is waiting for its code; not claimed again");
        return;
    }
    if (GameData::Instance().Save().maxDistance < task.target) {
        TheLog().Error(TaskName(task.id) + " is not reached yet");
        return;
    }
    auto& ads = AdMgr::Instance();
    // Set before PlayAd, because GetAward learns which task to pay only from adIndex.
    ads.adIndex = task.id;
    ads.adType = AdMgr::TYPE_GET_TASK;
    ads.PlayAd();
}

void TaskWindow::GetAward() {
    const int32_t id = AdMgr::Instance().adIndex;
    const GameTaskConfig* found = FindTask(id);
    if (!found) {
        TheLog().Error(TaskName(id) + " is not in the task list; nothing paid");
        return;
    }
    // Repeated from the click, since the task may have been claimed or its code requested while
    // the ad was playing.
    if (IsClaimed(id) || IsDrawingCode(id)) {
        TheLog().Error(TaskName(id) + " is claimed already; nothing paid");
        return;
    }
    // Copied because Refresh rotates gameTaskConfigs: found would then point at a different task,
    // and the id is still needed at the end.
    const GameTaskConfig task = *found;
    if (task.award_type == 1) {
        // Has to precede Refresh, which sinks and redraws according to finish. The coins and the
        // claimed id go into the save before the single WriteSave, so they are written together.
        finish.push_back(task.id);
        auto& data = GameData::Instance();
        data.Save().glod += task.award_num;
        AddTask(data.Save(), task.id);
        data.WriteSave();
        Refresh();
        GameSounds::PlayDialog(GameSounds::kClaim);
        EventMgr::Ins().DispachEvent(EventConfig::CHANGE_TOTAL_GLOD);
    } else {
        DrawCode(task);
    }
    SdkMgr::Ins().SdkGetAward(std::to_string(task.id));
}

void TaskWindow::DrawCode(const GameTaskConfig& task) {
    auto* driver = GameDriver::Ins();
    if (!driver) {
        TheLog().Error("TaskWindow: no GameDriver to send code/draw; the task stays unclaimed");
        return;
    }
    std::weak_ptr<TaskWindow> weak = std::static_pointer_cast<TaskWindow>(shared_from_this());
    // Taken by value for the callback, which may run after the task reference has ceased to be
    // valid.
    const int32_t id = task.id;
    // The reply names no task: the request carries its own, whatever ad is asked for meanwhile.
    http::FormFields form{{"type", std::to_string(task.type)}};
    drawing_[id] = driver->StartRoutine(NetMgr::Ins().RequestInfoPostCbInfo<Code>(
        NetHeaderConfig::CODE_DRAW, std::move(form), [weak, id](Code code) {
            if (auto self = weak.lock()) self->RequestCode(id, code);
        }));
}

// Entries stay in drawing_ after their routine ends, so the scheduler decides whether one still
// counts. A request that ended without storing a code thus leaves the task claimable, and the next
// claim overwrites its handle.
bool TaskWindow::IsDrawingCode(int32_t taskId) const {
    const auto at = drawing_.find(taskId);
    return at != drawing_.end() && engine::AppContext::Current().GetEngine().GetRoutines().IsRunning(at->second);
}

void TaskWindow::RequestCode(int32_t taskId, const Code& reply) {
    // Looked up again because InitData may have rebuilt the list between the request and its
    // reply.
    if (!FindTask(taskId)) {
        TheLog().Error(TaskName(taskId) + " is not in the task list; its code is not stored");
        return;
    }
    if (IsClaimed(taskId)) {
        TheLog().Error(TaskName(taskId) + " has its code already; the new one is not stored");
        return;
    }
    // The converted text goes unchanged into both the save and activationDic; InitData later reads
    // it back without converting it again.
    const std::string code = GameTools::Encrypt(reply.code);
    auto& data = GameData::Instance();
    // Refuses (and logs) a code that would break the save's code list; the task stays claimable.
    if (!AddActivationCode(data.Save(), taskId, code)) return;
    // Reached only once the save has accepted the code, so a refusal leaves finish, activationDic
    // and the task list of the save untouched. Both members are filled before Refresh, since
    // RenderRow looks the code up as soon as the task counts as claimed.
    finish.push_back(taskId);
    activationDic[taskId] = code;
    AddTask(data.Save(), taskId);
    data.WriteSave();
    Refresh();
    GameSounds::PlayDialog(GameSounds::kClaim);
    EventMgr::Ins().DispachEvent(EventConfig::CHANGE_TOTAL_GLOD);
}

void TaskWindow::Refresh() {
    SinkClaimed();
    if (list) list->RefreshVirtualList();
}

// Answers from finish, not from the save, so a claim written only to the save would go unnoticed
// until the next InitData.
bool TaskWindow::IsClaimed(int32_t taskId) const {
    return std::find(finish.begin(), finish.end(), taskId) != finish.end();
}

// The pointer leads into gameTaskConfigs and is good only until the list is re-sorted or rebuilt;
// copy the task to keep it across Refresh. Returns nullptr for an unknown id.
const GameTaskConfig* TaskWindow::FindTask(int32_t taskId) const {
    auto at = std::find_if(gameTaskConfigs.begin(), gameTaskConfigs.end(),
                           [taskId](const GameTaskConfig& task) { return task.id == taskId; });
    return at == gameTaskConfigs.end() ? nullptr : &*at;
}

}  // namespace parkour
