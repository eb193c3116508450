/*
 * Turns window changes into a paused run. OnWindowChange drops the changes that do not matter and
 * obeys the player's setting; Pause then checks that a run is going and its screen is in front
 * before it uses that screen's own stop handler. The script command feeds named events into the
 * same FocusPause single, so it passes the same checks. Regaining focus or being restored does
 * nothing: the run stays paused.
 */
#include "screens/focus_pause.h"

#include <string>

#include "data/game_data.h"
#include "driver/script_driver.h"
#include "engine/app_context.h"
#include "run/game_mgr.h"
#include "screens/game_settings.h"
#include "screens/parkour_fail_view.h"
#include "screens/parkour_view.h"
#include "view/ui_mgr.h"

namespace parkour {

bool FocusPause::OnWindowChange(WindowChange change) {
    if (change != WindowChange::FocusLost && change != WindowChange::Minimised) return false;
    // The player may keep a run going behind other windows (a second screen, a stream).
    if (!context_.Single<GameSettingsStore>().Get().pauseOnFocusLoss) return false;
    return Pause(change == WindowChange::Minimised ? "the window was minimised" : "the window lost focus");
}

// If minimising also reports a lost focus, the second call finds the result page shown and returns
// false, so the run is stopped and logged once.
bool FocusPause::Pause(const char* why) {
    auto gameMgr = GameData::Instance().GetGameMgr();
    if (!gameMgr || !gameMgr->isStart) return false;
    auto& views = UIMgr::Ins();
    auto run = views.findView<ParkourView>();
    if (!run || !run->IsShown()) return false;
    // The failure page may be on its way in while the run is still flagged as going.
    if (auto result = views.findView<ParkourFailView>(); result && result->IsShown()) return false;

    run->OnClickStop();  // which holds the music too
    context_.GetEngine().GetLog().Info(std::string(why) + ": the run is paused");
    return true;
}

void AddWindowCommands(driver::ScriptDriver& driver, engine::AppContext& context) {
    // The handler keeps a reference to the context, which must outlive the driver's use of the
    // command.
    driver.AddCommand("window", [&context](const driver::CommandLine& line) {
        line.ExpectAtMost(1);
        const std::string& event = line.Arg(0, "a window event");
        WindowChange change;
        if (event == "focus-lost") {
            change = WindowChange::FocusLost;
        } else if (event == "focus-gained") {
            change = WindowChange::FocusGained;
        } else if (event == "minimise") {
            change = WindowChange::Minimised;
        } else if (event == "restored") {
            change = WindowChange::Restored;
        } else {
            // A misspelt event raises an error instead of passing as a change that has no effect.
            throw driver::ScriptError("unknown window event '" + event +
                                      "' (focus-lost, focus-gained, minimise, restored)");
        }
        context.Single<FocusPause>().OnWindowChange(change);
    });
}

}  // namespace parkour
