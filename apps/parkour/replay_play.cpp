#include "replay_play.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>
#include <unistd.h>
#include <variant>

#include <nlohmann/json.hpp>

#include "data/game_data.h"
#include "engine/app_context.h"
#include "engine/engine.h"
#include "engine/fixed_step.h"
#include "engine/system_services.h"
#include "run/game_mgr.h"
#include "run/replay_store.h"
#include "run/run_inputs.h"
#include "screens/autoplay.h"
#include "screens/watch_again.h"

namespace {

int Refuse(const std::string& file, const std::string& why) {
    std::cout << nlohmann::ordered_json{{"kind", "error"}, {"text", "replay " + file + ": " + why}}.dump() << std::endl;
    return 2;
}

/// The replay's own data folder, removed however playing ends.
struct RemoveFolderOnExit {
    std::filesystem::path path;
    ~RemoveFolderOnExit() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
};

/// A replay plays only on the content tables it was recorded with.
std::optional<int> RefuseOtherTables(const parkour::Replay& replay) {
    if (parkour::ContentTablesHash() == replay.contentHash) return std::nullopt;
    return Refuse("file", "the replay was made with other content tables than this game's");
}

/// Longest start-up before the run, seconds: the first-start screens take a few.
constexpr double kStartSeconds = 120;

}  // namespace

std::optional<int> PrepareReplay(Settings& settings, parkour::Replay& replay) {
    std::ifstream file(settings.replay, std::ios::binary);
    if (!file) return Refuse(settings.replay, "cannot be read");
    std::stringstream text;
    text << file.rdbuf();
    // The tables are compared once the game has its resources.
    auto read = parkour::ReadReplay(text.str(), {});
    if (const auto* why = std::get_if<std::string>(&read)) return Refuse(settings.replay, *why);
    replay = std::get<parkour::Replay>(std::move(read));
    if (!replay.startClock) {
        return Refuse(settings.replay,
                      "the replay was made at another run clock speed by an earlier game, which did not record "
                      "when it changed");
    }
    // A window plays ticks of its own length: a replay made with others plays headless.
    if (!settings.headless && replay.tickSeconds != engine::FixedStep::kTickSeconds) {
        std::fprintf(stderr, "parkour: a replay of other ticks than the window's plays headless\n");
        settings.headless = true;
    }
    settings.frameTime = replay.tickSeconds;
    settings.today = replay.date;
    // A folder of its own: the player's save and replays are never touched, and the game
    // starts as it did for the recorded run.
    std::error_code error;
    auto folder = std::filesystem::temp_directory_path(error) /
                  ("parkour-replay-" + std::to_string(static_cast<unsigned long long>(::getpid())));
    std::filesystem::remove_all(folder, error);
    settings.dataDir = folder;
    return std::nullopt;
}

int PlayReplayInWindow(engine::AppContext& context, const parkour::Replay& replay,
                       const std::function<int()>& runWindow) {
    const auto folder = context.GetEngine().GetDataFolder().Path();
    const RemoveFolderOnExit removeFolder{folder};
    if (auto refused = RefuseOtherTables(replay)) return *refused;
    context.Single<parkour::RunInputs>().Play(replay.inputs, replay.seed, *replay.startClock);
    parkour::StartAutoplay(context).steer = false;
    // The run is watched as a run watched again is; its end (or the skip) ends the program.
    int status = 1;
    auto& watch = context.Single<parkour::WatchAgain>();
    watch.onFinished = [&] {
        const auto& ended = context.Single<parkour::ReplayStore>().PlayedEnd();
        if (ended && *ended == replay.result) {
            std::cout << parkour::ResultLine(*ended) << std::endl;
            status = 0;
        } else {
            std::fprintf(stderr, "parkour: the replay was left before its recorded end\n");
        }
        context.Single<engine::SystemServices>().Quit();
    };
    const int windowStatus = runWindow();
    return windowStatus != 0 ? windowStatus : status;
}

int PlayReplay(engine::AppContext& context, const parkour::Replay& replay) {
    auto& engine = context.GetEngine();
    const auto folder = engine.GetDataFolder().Path();
    const RemoveFolderOnExit removeFolder{folder};

    if (auto refused = RefuseOtherTables(replay)) return *refused;
    auto& inputs = context.Single<parkour::RunInputs>();
    inputs.Play(replay.inputs, replay.seed, *replay.startClock);
    auto& bot = parkour::StartAutoplay(context);
    bot.steer = false;

    auto gameMgr = [] { return parkour::GameData::Instance().GetGameMgr(); };
    bool started = false;
    const auto startFrames = static_cast<long>(kStartSeconds / replay.tickSeconds);
    for (long frame = 0; !started && frame < startFrames; ++frame) {
        engine.RunFrame();
        auto manager = gameMgr();
        started = manager && manager->isStart;
    }
    if (!started) return Refuse("file", "the game never reached a run");
    auto manager = gameMgr();
    if (manager->speed != replay.speed) return Refuse("file", "the replay was made with another game speed");
    while (inputs.Tick() < replay.result.ticks) engine.RunFrame();

    // Taken where the run ended, as the recording's was: a coin touched later in that tick
    // counts in neither.
    const auto& ended = context.Single<parkour::ReplayStore>().PlayedEnd();
    const bool cameToItsEnd = !manager->isStart && ended && ended->ticks == inputs.Tick();
    const parkour::RunResult played =
        cameToItsEnd ? *ended
                     : parkour::RunResult{static_cast<int>(manager->dis), manager->glod, manager->resurrectionTimes,
                                          inputs.Tick()};
    std::cout << parkour::ResultLine(played) << std::endl;
    if (!cameToItsEnd || !(played == replay.result)) {
        std::fprintf(stderr, "parkour: the replay did not come to its recorded end (%s recorded)\n",
                     parkour::ResultLine(replay.result).c_str());
        return 1;
    }
    return 0;
}
