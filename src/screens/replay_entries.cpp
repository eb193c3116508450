/*
 * Prepares the daily run and the race against the best run before the run screen opens. A button
 * handler first puts the seed and kind of the next run on the game manager and sets the shared
 * ghost to follow a stored track, and then calls start. Refresh stops that ghost and decides
 * whether the race button is visible.
 */
#include "screens/replay_entries.h"

#include <string>
#include <utility>

#include "data/game_data.h"
#include "engine/app_context.h"
#include "engine/engine.h"
#include "run/game_mgr.h"
#include "run/ghost_race.h"
#include "run/replay_store.h"
#include "screens/role_choice.h"
#include "ui/ui_object.h"
#include "view/base_view.h"

namespace parkour {

namespace {

constexpr const char* kDailyButton = "n40";
constexpr const char* kRaceButton = "n41";

GhostRace& Ghost() { return engine::AppContext::Current().Single<GhostRace>(); }

/// The runner model the replay's run was played with; empty when the replay does not say.
std::string RunnerOf(const Replay& replay) { return replay.role > 0 ? RoleModelKey(replay.role, replay.skin) : ""; }

}  // namespace

void ReplayEntries::Wire(BaseView& main, std::function<void()> start) {
    if (auto* daily = main.SearchChild(kDailyButton)) {
        daily->OnClick().Add([start] {
            PrepareDailyRun();
            start();
        });
    }
    if (auto* race = main.SearchChild(kRaceButton)) {
        race->OnClick().Add([start, race] {
            if (PrepareRace()) {
                start();
            } else {
                // Refresh only checks that the file exists, so preparing the race can still fail
                // here; the button then goes away and no run starts.
                race->SetVisible(false);
            }
        });
    }
}

void ReplayEntries::Refresh(BaseView& main) {
    auto& context = engine::AppContext::Current();
    Ghost().Stop();
    if (auto* race = main.SearchChild(kRaceButton)) {
        // This overload reports through the error code instead of throwing: a path that cannot be
        // examined counts as no best run.
        std::error_code error;
        race->SetVisible(std::filesystem::is_regular_file(context.Single<ReplayStore>().BestPath(), error));
    }
}

void ReplayEntries::PrepareDailyRun() {
    auto& context = engine::AppContext::Current();
    auto gameMgr = GameData::Instance().GetGameMgr();
    if (!gameMgr) return;
    const int today = context.GetEngine().GetLocalDate().Today();
    const std::uint64_t seed = GameMgr::DailySeed(today);
    gameMgr->nextRunSeed = seed;
    gameMgr->nextRunKind = RunKind::Daily;
    // The day's best so far runs beside it.
    auto& store = context.Single<ReplayStore>();
    // A stored run with another seed belongs to another road, so its ghost is not used.
    if (auto best = store.Load(store.DailyPath(today)); best && best->seed == seed) {
        // RunnerOf reads only role and skin, so moving the track out in the same call does not
        // disturb it.
        Ghost().Follow(std::move(best->track), seed, RunKind::Daily, RunnerOf(*best));
    } else {
        Ghost().Stop();
    }
}

bool ReplayEntries::PrepareRace() {
    auto& context = engine::AppContext::Current();
    auto gameMgr = GameData::Instance().GetGameMgr();
    auto& store = context.Single<ReplayStore>();
    auto best = store.Load(store.BestPath());
    // Both are checked before anything is written, so a refusal leaves the next run's seed and
    // kind as they were.
    if (!gameMgr || !best) return false;
    gameMgr->nextRunSeed = best->seed;
    gameMgr->nextRunKind = RunKind::Race;
    Ghost().Follow(std::move(best->track), best->seed, RunKind::Race, RunnerOf(*best));
    return true;
}

}  // namespace parkour
