/*
 * Plays a recorded run back on the run screen. Start feeds the recording to RunInputs, sets the
 * clock rate and opens the screen; OnRunEnded then sets a deadline in finishAt_, which the
 * per-frame hook checks before calling Finish. The skip button reaches Finish directly. Whether a
 * run is being watched is not stored here but asked of RunInputs, so the other methods do nothing
 * once playback has stopped.
 */
#include "screens/watch_again.h"

#include "data/game_data.h"
#include "data/texts.h"
#include "engine/animator.h"
#include "engine/app_context.h"
#include "engine/engine.h"
#include "run/game_mgr.h"
#include "run/role.h"
#include "run/run_inputs.h"
#include "screens/main_view.h"
#include "screens/parkour_view.h"
#include "ui/button.h"
#include "ui/ui_object.h"
#include "view/base_view.h"
#include "view/ui_mgr.h"

namespace parkour {

namespace {
constexpr const char* kSpeedButton = "n20";
constexpr const char* kSkipButton = "n21";
}  // namespace

WatchAgain::WatchAgain(engine::AppContext& context) : context_(context) {
    // The hook captures this, so the destructor must remove it before the object goes.
    hook_ = context.GetEngine().AddFrameHook(engine::FramePhase::Ui, [this] { OnFrame(); });
}

WatchAgain::~WatchAgain() { context_.GetEngine().RemoveFrameHook(hook_); }

bool WatchAgain::Watching() const { return context_.Single<RunInputs>().Playing(); }

void WatchAgain::Start(const Replay& replay) {
    auto& inputs = context_.Single<RunInputs>();
    // The run in hand is always this game's recording, whose start clock is known.
    inputs.Play(replay.inputs, replay.seed, replay.startClock.value_or(1.0f));
    speed_ = 1;
    // A negative value means that no end is scheduled; OnFrame then does nothing.
    finishAt_ = -1;
    context_.GetEngine().SetRealTimeRate(speed_);
    // The runner lies where the run ended; a run from the main screen finds it standing again.
    if (auto role = GameData::Instance().GetRole(); role && role->animator) role->animator->Play("f_Idle");
    UIMgr::Ins().showNextView<ParkourView>();
}

void WatchAgain::Finish() {
    if (!Watching()) return;
    // Playback is stopped and the rate restored before onFinished or the main screen runs, so
    // neither starts in watching state.
    context_.Single<RunInputs>().StopPlaying();
    speed_ = 1;
    finishAt_ = -1;
    context_.GetEngine().SetRealTimeRate(1);
    if (auto gameMgr = GameData::Instance().GetGameMgr()) gameMgr->isStart = false;
    if (onFinished) {
        onFinished();
        return;
    }
    UIMgr::Ins().showNextView<MainView>();
}

void WatchAgain::ToggleSpeed() {
    if (!Watching()) return;
    speed_ = speed_ > 1 ? 1 : 2;
    context_.GetEngine().SetRealTimeRate(speed_);
}

bool WatchAgain::OnRunEnded() {
    if (!Watching()) return false;
    // A failure that a recorded revival follows is not the end.
    if (context_.Single<RunInputs>().PlaybackDone() && finishAt_ < 0) {
        // Only the first call after playback is done sets the deadline; later calls do not push it
        // back. With the clock at 40.0 the run screen stays until 41.5.
        finishAt_ = context_.GetEngine().GetClock().Time() + kEndSeconds;
    }
    // True even while recorded inputs remain, so the caller opens no pop-up for a failure in
    // mid-recording.
    return true;
}

void WatchAgain::OnFrame() {
    if (finishAt_ >= 0 && context_.GetEngine().GetClock().Time() >= finishAt_) Finish();
}

void WatchAgain::WireRunScreen(BaseView& runScreen) {
    // Each handler captures the screen by reference, so the screen must outlive its buttons'
    // listeners. A name that is not found is skipped.
    auto on = [&runScreen](const char* name, void (WatchAgain::*action)()) {
        if (auto* button = runScreen.SearchChild(name)) {
            button->OnClick().Add([action, &runScreen] {
                auto& watch = engine::AppContext::Current().Single<WatchAgain>();
                (watch.*action)();
                // Either action can change what the buttons should show: the speed label, or their
                // visibility once watching ends.
                RefreshRunScreen(runScreen);
            });
        }
    };
    on(kSpeedButton, &WatchAgain::ToggleSpeed);
    on(kSkipButton, &WatchAgain::Finish);
}

void WatchAgain::RefreshRunScreen(BaseView& runScreen) {
    const auto& watch = engine::AppContext::Current().Single<WatchAgain>();
    const bool watching = watch.Watching();
    if (auto* skip = runScreen.SearchChild(kSkipButton)) skip->SetVisible(watching);
    if (auto* pause = runScreen.SearchChild("n3")) pause->SetVisible(!watching);
    if (auto* speed = dynamic_cast<ui::Button*>(runScreen.SearchChild(kSpeedButton))) {
        speed->SetVisible(watching);
        // The label names the speed a press leads to, not the current one: at 2x it is the text of
        // "replays.normal".
        speed->SetTitle(Local(watch.Speed() > 1 ? "replays.normal" : "replays.double"));
    }
}

}  // namespace parkour
