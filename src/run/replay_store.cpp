/*
 * Gathers a finished run into a Replay and keeps it on disk as the last run, the best run and the
 * best of a day. OnRunEnded drives this: it records the run, then either notes the result of a
 * played-back replay or writes the files the run has earned. Load is the way back in, and answers
 * with nothing when a file is absent or cannot be played here.
 */
#include "run/replay_store.h"

#include <fstream>
#include <sstream>
#include <variant>

#include "engine/app_context.h"
#include "engine/durable_file.h"
#include "engine/engine.h"
#include "run/game_mgr.h"
#include "run/role.h"

namespace parkour {

std::filesystem::path ReplayStore::Folder() const { return FolderIn(context_.GetEngine().GetDataFolder().Path()); }

Replay ReplayStore::Record(const GameMgr& gameMgr) const {
    auto& engine = context_.GetEngine();
    const auto& inputs = context_.Single<RunInputs>();
    Replay replay;
    replay.contentHash = ContentTablesHash();
    replay.seed = gameMgr.runSeed;
    // A run without a date of its own is filed under today's local date.
    replay.date = gameMgr.runDate != 0 ? gameMgr.runDate : engine.GetLocalDate().Today();
    // The frame's own length: a slower run's clock stretches game time, not ticks.
    replay.tickSeconds = engine.GetClock().UnscaledDeltaSeconds();
    replay.speed = gameMgr.speed;
    // The clock it started at; its changes are Clock inputs.
    replay.clockFactor = gameMgr.slowestClock;
    replay.startClock = gameMgr.startClock;
    // Without a runner, role and skin stay 0 and the replay text leaves the runner out.
    if (const auto runner = gameMgr.role()) {
        replay.role = runner->actorConfig.id;
        replay.skin = runner->skinId;
    }
    replay.inputs = inputs.Recorded();
    // The cast truncates, so 412.9 m counts as 412 in the comparisons of best runs.
    replay.result = {static_cast<int>(gameMgr.dis), gameMgr.glod, gameMgr.resurrectionTimes, inputs.Tick()};
    replay.track = gameMgr.track;
    return replay;
}

std::filesystem::path ReplayStore::DailyPath(int date) const {
    return Folder() / "daily" / (std::to_string(date) + ".replay");
}

std::optional<Replay> ReplayStore::Load(const std::filesystem::path& path) const {
    std::error_code error;
    // A file that does not exist is an ordinary case and is not logged; the error_code form keeps
    // a failed lookup from throwing.
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    auto read = ReadReplay(text.str(), ContentTablesHash());
    if (auto* replay = std::get_if<Replay>(&read)) return std::move(*replay);
    context_.GetEngine().GetLog().Error("replays: " + path.string() + " is left aside: " + std::get<std::string>(read));
    return std::nullopt;
}

std::optional<int> ReplayStore::DailyBest(int date) const {
    if (auto daily = Load(DailyPath(date))) return daily->result.distance;
    return std::nullopt;
}

void ReplayStore::OnRunEnded(const GameMgr& gameMgr) {
    const Replay replay = Record(gameMgr);
    // Watching a replay must not overwrite the kept runs, so only its result is noted, for
    // comparison with the recorded one.
    if (context_.Single<RunInputs>().Playing()) {
        playedEnd_ = replay.result;
        return;
    }
    Write(LastPath(), replay);
    if (!bestDistance_) {
        // Below any real distance, so that even a run of 0 m becomes the best when no usable one
        // is kept. The file is read just once; later runs compare with the remembered number.
        bestDistance_ = -1;
        std::ifstream file(BestPath(), std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        if (file) {
            // A best run made with other content tables or another simulation version does not
            // count, and the next run replaces it.
            const auto best = ReadReplay(text.str(), replay.contentHash);
            if (const auto* kept = std::get_if<Replay>(&best)) bestDistance_ = kept->result.distance;
        }
    }
    // The remembered distance moves only after the write succeeded, so a failed write leaves the
    // next run measured against the old best. A tie keeps the earlier run.
    if (replay.result.distance > *bestDistance_ && Write(BestPath(), replay)) bestDistance_ = replay.result.distance;
    if (gameMgr.runKind == RunKind::Daily) {
        const auto dayBest = DailyBest(replay.date);
        if (!dayBest || replay.result.distance > *dayBest) Write(DailyPath(replay.date), replay);
    }
}

bool ReplayStore::Write(const std::filesystem::path& path, const Replay& replay) {
    const auto written = engine::WriteFileDurably(path, ReplayToText(replay));
    if (!written) {
        context_.GetEngine().GetLog().Error(std::string("replays: cannot ") + engine::FileWriteStepName(*written.failed) +
                                            " " + path.string() + "; the run is not kept");
    }
    return static_cast<bool>(written);
}

}  // namespace parkour
