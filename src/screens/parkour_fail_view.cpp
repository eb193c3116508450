/*
 * Drives the pop-up shown when a run fails or is paused: it takes the page and the figures from a
 * ParkourInfo, fills the texts and turns the page's buttons into run inputs, ads or the payout.
 * Those handlers first ask Offers whether their page is still open, which turns away second
 * presses and late ad completions. Declining a revival switches the same pop-up to the collect
 * page, where Collect pays, saves and leaves. Rewards tied to an ad are not given on the click but
 * when the ad's event comes back through the callbacks registered in InitEvent.
 */
#include "screens/parkour_fail_view.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "data/game_sounds.h"
#include "data/json_config.h"
#include "data/save_lists.h"
#include "data/texts.h"
#include "engine/app_context.h"
#include "engine/engine.h"
#include "engine/scene_object.h"
#include "frame/event_config.h"
#include "host/ad_mgr.h"
#include "run/game_mgr.h"
#include "run/replay_store.h"
#include "run/run_inputs.h"
#include "screens/main_view.h"
#include "screens/settings_window.h"
#include "screens/watch_again.h"
#include "ui/page_controller.h"
#include "ui/ui_root.h"
#include "ui/ui_component.h"
#include "ui/widgets.h"
#include "view/ui_mgr.h"

namespace parkour {

ViewAttr ParkourFailView::Attr() { return {"Game/UI/Parkour", "Parkour", "Frame", false}; }

void ParkourFailView::InitUI() {
    if (!ui) return;
    controller = ui->GetController("c1");
    currentDisText = ui->GetChildAs<ui::TextField>("n6");
    bestDisText = ui->GetChildAs<ui::TextField>("n7");
    nextDisText = ui->GetChildAs<ui::TextField>("n11");
    glodAwardText = ui->GetChildAs<ui::TextField>("n16");
    diamondAwardText = ui->GetChildAs<ui::TextField>("n17");
    currentAwardText = ui->GetChildAs<ui::TextField>("n22");
    resText = ui->GetChildAs<ui::TextField>("n33");
    // Without the controller Offers is false for every page, so the page buttons and ad callbacks
    // would do nothing; the log tells why.
    if (!controller) GetEngine().GetLog().Error("ParkourFailView: the component Frame has no controller c1");
    InitEvent();
}

void ParkourFailView::InitEvent() {
    // The handlers hold the view weakly: they do not keep it alive, and one that fires after it is
    // gone does nothing. shared_from_this needs the view to be owned by a shared_ptr already, so
    // this cannot run from a constructor.
    std::weak_ptr<ParkourFailView> weak = std::static_pointer_cast<ParkourFailView>(shared_from_this());
    auto onClick = [this, weak](const char* name, void (ParkourFailView::*action)()) {
        auto* button = SearchChild(name);
        if (!button) {
            GetEngine().GetLog().Error(std::string("ParkourFailView: the component Frame has no button ") + name);
            return;
        }
        button->OnClick().Add([weak, action] {
            if (auto self = weak.lock()) ((*self).*action)();
        });
    };
    onClick("n25", &ParkourFailView::OnClickResurrection);
    onClick("n31", &ParkourFailView::OnClickNoResurrection);
    onClick("n23", &ParkourFailView::OnClickDouble);
    onClick("n32", &ParkourFailView::OnClickGet);
    onClick("n41", &ParkourFailView::OnClickWatchAgain);
    onClick("n29", &ParkourFailView::OnClickContinue);
    onClick("n28", &ParkourFailView::OnClickQuit);
    // The gear is optional, so unlike the buttons above its absence is not logged. It does not go
    // through Offers either and opens the settings from whichever page shows it.
    if (auto* gear = SearchChild("n40")) gear->OnClick().Add([] { UIMgr::Ins().showWindow<SettingsWindow>(); });
    // PlayAd grants nothing by itself; these two events are what lead to the revival and the
    // doubled payout.
    RegisterEvent(EventConfig::AD_RESURRECTION, [weak] {
        if (auto self = weak.lock()) self->CallBackResurrection();
    });
    RegisterEvent(EventConfig::AD_DOUBLE_GLOD, [weak] {
        if (auto self = weak.lock()) self->CallbackDouble();
    });
}

void ParkourFailView::InitData(const std::any& data) {
    OnShowAnimation();
    BaseView::InitData(data);
    const auto* given = DataAs<ParkourInfo>(data);
    if (!given) {
        GetEngine().GetLog().Error("ParkourFailView: opened without the run's ParkourInfo; the last one is shown");
    } else {
        info = *given;
    }
    // Collecting, continuing and quitting leave the flag set, so a view object shown again would
    // refuse its buttons without this.
    closing_ = false;
    SwitchController(info.type);

    const SaveData& save = GameData::Instance().Save();
    // The comparison must be made before Collect raises maxDistance. Equalling the best is not a
    // new one: with 500 saved, 501 gets the best jingle and 500 the failure jingle.
    if (info.type == PAGE_FAIL) StartRoutine(PlayResultJingle(info.distance > save.maxDistance));
    auto gameMgr = GameData::Instance().GetGameMgr();
    // With no run manager no revival counts as used, so the full ten are shown as left.
    const int32_t used = gameMgr ? gameMgr->resurrectionTimes : 0;
    if (currentDisText) currentDisText->SetText(LocalCount("result.distance", info.distance));
    if (bestDisText) {
        // A daily run is measured against the day's best, this run's included.
        if (gameMgr && gameMgr->runKind == RunKind::Daily) {
            const auto kept = engine::AppContext::Current().Single<ReplayStore>().DailyBest(gameMgr->runDate);
            // The maximum covers a run that is further than the kept best, or a day with none
            // kept: 300 kept and 420 run shows 420, and so does nothing kept.
            bestDisText->SetText(LocalCount("replays.todaysBest", std::max(kept.value_or(0), info.distance)));
        } else {
            bestDisText->SetText(LocalCount("result.best", save.maxDistance));
        }
    }
    if (resText) resText->SetText(LocalCount("result.revivesLeft", MAX_RESURRECTION_TIMES - used));
    if (currentAwardText) currentAwardText->SetText(std::to_string(info.glod));
    FillAwardPreview();
    ShowSlowerNote(gameMgr ? gameMgr->slowestClock : 1.0f);
}

void ParkourFailView::ShowSlowerNote(float slowestClock) {
    auto* note = ui ? ui->GetChildAs<ui::TextField>("slower") : nullptr;
    if (note == nullptr) return;
    // A slower run counts as any other; the result only says how it was played.
    const bool slower = slowestClock < 1.0f;
    // Set both ways, so that a note left by an earlier slower run goes when the next one was at
    // normal speed.
    note->SetVisible(slower);
    // The clock is shown as a rounded percentage: 0.75 gives "75".
    if (slower) note->SetText(Local("access.slower", {{"n", std::to_string(std::lround(slowestClock * 100))}}));
}

// `newBest` is passed by value and so lives in the coroutine: collecting during the delay, which
// raises the saved best, does not change which jingle plays.
engine::Routine ParkourFailView::PlayResultJingle(bool newBest) {
    // After the failure's own hit, which plays as the run stops.
    co_await engine::WaitSeconds{JINGLE_DELAY};
    GameSounds::PlayDialog(newBest ? GameSounds::kBestJingle : GameSounds::kFailJingle);
}

// Picks one unfinished task to preview: the first in table order that this distance reaches, else
// the first that lies beyond it. At 500, with the 300 task done and those at 400 and 800 open, the
// 400 one is shown as reached. "First" is the nearest target only as far as the table is sorted by
// target.
void ParkourFailView::FillAwardPreview() {
    // An earlier call may have hidden these fields for want of an open task.
    for (auto* field : {nextDisText, glodAwardText, diamondAwardText}) {
        if (field) field->SetVisible(true);
    }
    static const std::vector<GameTaskConfig> kNoTasks;
    const auto* table = JsonConfig::GameTaskConfigs();
    const auto& tasks = table ? *table : kNoTasks;
    const auto done = ReadTaskIds(GameData::Instance().Save());
    auto open = [&done](const GameTaskConfig& task) { return std::find(done.begin(), done.end(), task.id) == done.end(); };

    const GameTaskConfig* previewed = nullptr;
    bool reached = false;
    for (const auto& task : tasks) {
        if (task.target <= info.distance && open(task)) {
            previewed = &task;
            reached = true;
            break;
        }
    }
    if (!previewed) {
        for (const auto& task : tasks) {
            if (task.target > info.distance && open(task)) {
                previewed = &task;
                break;
            }
        }
    }
    // Every task is done or the table is missing or empty, so there is no reward to announce.
    if (!previewed) {
        for (auto* field : {nextDisText, glodAwardText, diamondAwardText}) {
            if (field) field->SetVisible(false);
        }
        return;
    }
    const int32_t target = previewed->target;
    if (nextDisText) {
        // Ahead of the target the text counts what is still to run: target 800 at distance 650
        // gives 150.
        nextDisText->SetText(reached ? Local("result.rewardsReached") : LocalCount("result.rewardsAhead", target - info.distance));
    }
    // Each target should have one coin task and one code task; a missing one shows 0.
    auto awardOf = [&tasks, target](int32_t awardType) {
        // Searches the whole table, not just the open tasks, so both awards of a target show even
        // if one of its tasks is already done.
        for (const auto& task : tasks) {
            if (task.target == target && task.award_type == awardType) return task.award_num;
        }
        return 0;
    };
    // Award type 1 fills the coin field and type 2 the diamond field.
    if (glodAwardText) glodAwardText->SetText(LocalCount("result.coins", awardOf(1)));
    if (diamondAwardText) diamondAwardText->SetText(LocalCount("result.diamonds", awardOf(2)));
}

bool ParkourFailView::Offers(int page) const {
    return !closing_ && IsShown() && controller && controller->SelectedIndex() == page;
}

void ParkourFailView::OnClickResurrection() {
    if (!Offers(PAGE_FAIL)) return;
    auto gameMgr = GameData::Instance().GetGameMgr();
    // Tested before the ad starts, so that no ad is watched for a revival that would be refused
    // afterwards.
    if (gameMgr && gameMgr->resurrectionTimes >= MAX_RESURRECTION_TIMES) {
        UIMgr::Ins().ShowTipsView(Tr("result.noRevivesLeft"));
        return;
    }
    auto& ads = AdMgr::Instance();
    ads.adType = AdMgr::TYPE_RESURRECTION;
    ads.PlayAd();
}

void ParkourFailView::OnClickNoResurrection() {
    if (!Offers(PAGE_FAIL)) return;
    // `closing_` stays false here: the pop-up remains open and the collect page's buttons still
    // have to pass Offers.
    SwitchController(PAGE_COLLECT);
}

void ParkourFailView::CallBackResurrection() {
    // A completion that finds the pop-up elsewhere (already revived, collected, or never on the
    // failure page) revives nothing.
    auto gameMgr = GameData::Instance().GetGameMgr();
    if (!Offers(PAGE_FAIL) || !gameMgr || gameMgr->resurrectionTimes >= MAX_RESURRECTION_TIMES) {
        GetEngine().GetLog().Error("ParkourFailView: a revival ad completed while no revival was offered; nothing is granted");
        return;
    }
    // The revival is submitted as a run input, the same way this pop-up resumes a paused run.
    engine::AppContext::Current().Single<RunInputs>().Submit(RunInput::Revive);
}

void ParkourFailView::OnClickDouble() {
    if (!Offers(PAGE_COLLECT)) return;
    auto& ads = AdMgr::Instance();
    ads.adType = AdMgr::TYPE_DOUBLE_GLOD;
    ads.PlayAd();
}

void ParkourFailView::CallbackDouble() {
    // Paid once per result: the pop-up leaves the collect page when it pays.
    if (!Offers(PAGE_COLLECT)) {
        GetEngine().GetLog().Error("ParkourFailView: a double-coins ad completed while no result was offered; nothing is paid");
        return;
    }
    // The whole payout, not an extra on top of an earlier one: 120 coins collected in the run pay
    // 240.
    Collect(info.glod * 2);
}

void ParkourFailView::OnClickGet() {
    if (!Offers(PAGE_COLLECT)) return;
    // Paid and saved before the ad is started, so the coins do not depend on how the ad ends.
    Collect(info.glod);
    auto& ads = AdMgr::Instance();
    ads.adType = AdMgr::TYPE_FORCE;
    ads.PlayAd();
}

void ParkourFailView::Collect(int32_t coins, bool watchAgain) {
    // Set before anything is paid: from here Offers is false, so neither a second press nor an ad
    // completing late can pay the same result again.
    closing_ = true;
    auto& data = GameData::Instance();
    SaveData& save = data.Save();
    save.glod += coins;
    // The best distance only ever rises; a shorter run leaves it alone.
    if (save.maxDistance < info.distance) save.maxDistance = info.distance;
    // Only 0 moves to 1; any other value is kept.
    if (save.type == 0) save.type = 1;
    data.WriteSave();
    auto& context = engine::AppContext::Current();
    auto gameMgr = data.GetGameMgr();
    // Without a run manager there is nothing to record, so watching again falls back to the main
    // screen; the coins have been paid either way.
    if (watchAgain && gameMgr) {
        context.Single<WatchAgain>().Start(context.Single<ReplayStore>().Record(*gameMgr));
    } else {
        UIMgr::Ins().showNextView<MainView>();
    }
    OnHideAnimation();
}

void ParkourFailView::OnClickWatchAgain() {
    // Pays the run as the collect button does, then plays it again.
    if (!Offers(PAGE_COLLECT)) return;
    Collect(info.glod, true);
}

void ParkourFailView::OnClickContinue() {
    if (!Offers(PAGE_PAUSE)) return;
    closing_ = true;
    OnHideAnimation();
    // Undoes the PauseBackground that the run screen makes when it opens this page, as the Resume
    // below answers its Pause.
    engine::AppContext::Current().Single<ui::UiRoot>().ResumeBackground();
    engine::AppContext::Current().Single<RunInputs>().Submit(RunInput::Resume);
}

// Giving up bypasses Collect: the run's coins are not paid, the best distance is not raised and no
// save is written here.
void ParkourFailView::OnClickQuit() {
    if (!Offers(PAGE_PAUSE)) return;
    closing_ = true;
    UIMgr::Ins().showNextView<MainView>();
    OnHideAnimation();
    auto& ads = AdMgr::Instance();
    ads.adType = AdMgr::TYPE_FORCE;
    ads.PlayAd();
}

}  // namespace parkour
