#include "run/replay_store.h"

#include <fstream>
#include <sstream>
#include <variant>

#include "engine/app_context.h"
#include "engine/durable_file.h"
#include "engine/engine.h"
#include "run/game_mgr.h"

namespace parkour {

std::filesystem::path ReplayStore::Folder() const { return FolderIn(context_.GetEngine().GetDataFolder().Path()); }

Replay ReplayStore::Record(const GameMgr& gameMgr) const {
    auto& engine = context_.GetEngine();
    const auto& inputs = context_.Single<RunInputs>();
    Replay replay;
    replay.contentHash = ContentTablesHash();
    replay.seed = gameMgr.runSeed;
    replay.date = engine.GetLocalDate().Today();
    replay.tickSeconds = engine.GetClock().DeltaSeconds();
    replay.speed = gameMgr.speed;
    replay.inputs = inputs.Recorded();
    replay.result = {static_cast<int>(gameMgr.dis), gameMgr.glod, gameMgr.resurrectionTimes, inputs.Tick()};
    return replay;
}

void ReplayStore::OnRunEnded(const GameMgr& gameMgr) {
    const Replay replay = Record(gameMgr);
    if (context_.Single<RunInputs>().Playing()) {
        playedEnd_ = replay.result;
        return;
    }
    Write(LastPath(), replay);
    if (!bestDistance_) {
        bestDistance_ = -1;
        std::ifstream file(BestPath(), std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        if (file) {
            const auto best = ReadReplay(text.str(), replay.contentHash);
            if (const auto* kept = std::get_if<Replay>(&best)) bestDistance_ = kept->result.distance;
        }
    }
    if (replay.result.distance > *bestDistance_ && Write(BestPath(), replay)) bestDistance_ = replay.result.distance;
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
