#pragma once

#include <functional>
#include <optional>

#include "run/replay.h"
#include "settings.h"

namespace engine {
class AppContext;
}

/// Reads the replay file that --replay names and sets what the run needs from it (its date and
/// tick length, a data folder of its own). Prints one line and returns the exit
/// status when the file cannot be played.
std::optional<int> PrepareReplay(Settings& settings, parkour::Replay& replay);

/// Plays `replay` in the started game of `context`: the game finds its way to a run, which
/// takes the recorded seed and inputs; prints the run's result line when it reaches the
/// recorded end. Status 0 when the result is the recorded one, 1 when it is not, 2 when the
/// replay was made with other tables.
int PlayReplay(engine::AppContext& context, const parkour::Replay& replay);

/// Plays `replay` in the window that `runWindow` runs, as a run watched again (1x or 2x, a
/// skip); at its end prints the result line and ends the program with status 0, or ends with
/// status 1 when it was left before its recorded end.
int PlayReplayInWindow(engine::AppContext& context, const parkour::Replay& replay,
                       const std::function<int()>& runWindow);
