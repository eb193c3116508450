#pragma once

#include <nlohmann/json_fwd.hpp>

namespace driver {
class ScriptDriver;
}

namespace parkour {

class Role;

/// {model, currentRoad, isInvincible, canMagnet, isAccelerate, isBigJump, isJump, canJump,
/// canMove, position}; null without a runner.
nlohmann::json DumpRunner(const Role* role);

/// `dump runner`: the installed runner.
void AddRunnerDumpKeys(driver::ScriptDriver& driver);

}  // namespace parkour
