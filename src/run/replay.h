#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "run/game_mgr.h"
#include "run/run_inputs.h"

namespace parkour {

/// Raised by hand whenever the rules of play change, so that an older recording is refused
/// rather than played into another run.
inline constexpr int kSimulationVersion = 2;

/// What a run came to: where it ended and after how many ticks.
struct RunResult {
    int distance = 0;
    int coins = 0;
    int revivals = 0;
    int ticks = 0;

    bool operator==(const RunResult&) const = default;
};

/// A run as it was played: everything that decides it, and its result.
struct Replay {
    int simulationVersion = kSimulationVersion;
    std::string contentHash;
    std::uint64_t seed = 0;
    int date = 0;  ///< yyyyMMdd, the local date of the run
    double tickSeconds = 1.0 / 60.0;
    float speed = 5;  ///< the run manager's base speed
    /// The slowest the run's clock went against game time (1: full speed all along; a slower
    /// game runs below 1).
    double clockFactor = 1.0;
    /// The clock factor the run started with; its changes are among the inputs. Unknown only in
    /// a file of an earlier game that kept no more than the slowest factor of a slowed run,
    /// which cannot be played again.
    std::optional<float> startClock = 1.0f;
    /// The runner the run was played with (GameActorConfig's id and skin); 0 when not recorded.
    int role = 0;
    int skin = 0;
    std::vector<TimedInput> inputs;
    RunResult result;
    /// Where the runner was as the run went (GameMgr::track), to the centimetre: what a ghost
    /// of the run follows. Not needed to play the run again.
    std::vector<TrackPoint> track;
};

/// One input as a replay file and `dump replay` write it: [TICK, "name"], a Clock input with its
/// factor as a third element.
nlohmann::json InputJson(const TimedInput& input);

/// The file's text: the replay's fields and a check over them, so that a changed or cut file
/// is found out.
std::string ReplayToText(const Replay& replay);

/// The replay in `text`, or why it cannot be played here (one line): damaged, another
/// simulation version, or other content tables than `contentHash` (not compared when empty).
std::variant<Replay, std::string> ReadReplay(std::string_view text, std::string_view contentHash);

/// A hash of the content tables that shape a run (layouts, obstacles, runners), as the
/// resources in use give them.
std::string ContentTablesHash();

/// {"kind":"replay","distance":D,"coins":C,"revivals":R,"ticks":T}
std::string ResultLine(const RunResult& result);

}  // namespace parkour
