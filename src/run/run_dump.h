#pragma once

#include <nlohmann/json_fwd.hpp>

namespace driver {
class ScriptDriver;
}

namespace parkour {

class GameMgr;
class GhostRace;
class PoolMgr;
enum class RunKind;

/// {isStart, dis, glod, gate, resurrectionTimes, addSpeed, invincibleSpeed, speed, isResurrection};
/// null without a run manager.
nlohmann::ordered_json DumpRun(const GameMgr* gameMgr);
/// {segments: [{name, x, objects: [{key, active, position}]}]}, positions local to the segment,
/// keys in name order.
nlohmann::ordered_json DumpRoad(const GameMgr* gameMgr);
/// {barrier: {key: idle count}, coin: idle count}.
nlohmann::ordered_json DumpPools(const PoolMgr& pools);

/// "free", "daily" or "race".
const char* RunKindName(RunKind kind);
/// {shown, position: [x, y, z], alpha}: the ghost beside the runner.
nlohmann::ordered_json DumpGhost(const GhostRace& ghost);

/// `dump run`, `dump road`, `dump pools`, `dump replay`, `dump ghost`.
void AddRunDumpKeys(driver::ScriptDriver& driver);

}  // namespace parkour
