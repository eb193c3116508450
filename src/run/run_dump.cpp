/*
 * Turns the state of a run into JSON for the script driver's dump command. AddRunDumpKeys ties a
 * key to a callback that looks up its source when the dump is asked for, so the output follows
 * whichever run manager is current then. The dump functions only read. Objects keep their keys in
 * the order written here and pool entries are sorted, which keeps dumps of equal states comparable
 * as text.
 */
#include "run/run_dump.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "data/game_data.h"
#include "driver/script_driver.h"
#include "engine/scene_object.h"
#include "run/game_mgr.h"
#include "run/ghost_race.h"
#include "run/pool_mgr.h"
#include "run/replay.h"
#include "run/road.h"
#include "run/run_inputs.h"
#include "engine/app_context.h"

namespace parkour {

namespace {

nlohmann::ordered_json Vec(glm::vec3 v) { return nlohmann::ordered_json::array({v.x, v.y, v.z}); }

// Sorts pointers to the map's entries rather than copies, so the result does not depend on the
// map's own iteration order. The pointers hold only while the map and its entries stay in place:
// use them at once and do not change the map during the loop.
template <class Map>
std::vector<typename Map::const_pointer> SortedByKey(const Map& map) {
    std::vector<typename Map::const_pointer> entries;
    for (const auto& entry : map) entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(), [](auto a, auto b) { return a->first < b->first; });
    return entries;
}

}  // namespace

// The nullptr becomes a JSON null. Otherwise the nested braces form an object, since every element
// is a pair that starts with a string.
nlohmann::ordered_json DumpRun(const GameMgr* gameMgr) {
    if (!gameMgr) return nullptr;
    return {{"isStart", gameMgr->isStart},
            {"dis", gameMgr->dis},
            {"glod", gameMgr->glod},
            {"gate", gameMgr->gate},
            {"resurrectionTimes", gameMgr->resurrectionTimes},
            {"addSpeed", gameMgr->addSpeed},
            {"invincibleSpeed", gameMgr->invincibleSpeed},
            {"speed", gameMgr->speed},
            {"isResurrection", gameMgr->isResurrection}};
}

// Without a manager this still gives an object with an empty "segments" array, unlike DumpRun's
// null, so a reader can loop over it unchecked.
nlohmann::ordered_json DumpRoad(const GameMgr* gameMgr) {
    auto segments = nlohmann::ordered_json::array();
    if (gameMgr) {
        for (const auto& road : gameMgr->roads) {
            auto objects = nlohmann::ordered_json::array();
            for (const auto* entry : SortedByKey(road->barrierPool)) {
                // One key can hold several objects; each gets its own record with the key
                // repeated, whether it is active or not.
                for (const auto& go : entry->second) {
                    objects.push_back({{"key", entry->first},
                                       {"active", go->ActiveSelf()},
                                       {"position", Vec(go->GetTransform().LocalPosition())}});
                }
            }
            segments.push_back({{"name", road->Object().Name()},
                                {"x", road->GetTransform().LocalPosition().x},
                                {"objects", std::move(objects)}});
        }
    }
    return {{"segments", std::move(segments)}};
}

nlohmann::ordered_json DumpPools(const PoolMgr& pools) {
    // Started explicitly as an object so that empty pools print {} and not null. A key holding
    // three pooled objects gives the count 3.
    auto barrier = nlohmann::ordered_json::object();
    for (const auto* entry : SortedByKey(pools.barrierPool)) barrier[entry->first] = entry->second.size();
    return {{"barrier", std::move(barrier)}, {"coin", pools.coinPool.size()}};
}

/// The recording of the run in play (or the last one): its seed, its ticks so far and its
/// inputs on their ticks.
nlohmann::ordered_json DumpReplay(const GameMgr* gameMgr) {
    const auto& inputs = engine::AppContext::Current().Single<RunInputs>();
    auto list = nlohmann::ordered_json::array();
    for (const auto& input : inputs.Recorded()) list.push_back(nlohmann::ordered_json(InputJson(input)));
    // Seed and kind come from the manager and fall back to 0 and "free" without one; ticks and
    // inputs come from RunInputs and are reported either way.
    return {{"seed", gameMgr ? gameMgr->runSeed : 0}, {"ticks", inputs.Tick()}, {"inputs", std::move(list)},
            {"playing", inputs.Playing()}, {"kind", RunKindName(gameMgr ? gameMgr->runKind : RunKind::Free)}};
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// newly added kind; until it gets a case it reads "free".
const char* RunKindName(RunKind kind) {
    switch (kind) {
        case RunKind::Daily: return "daily";
        case RunKind::Race: return "race";
        case RunKind::Free: break;
    }
    return "free";
}

nlohmann::ordered_json DumpGhost(const GhostRace& ghost) {
    // Read once, so that position and alpha describe the same moment.
    const auto place = ghost.Current();
    return {{"shown", ghost.Shown()}, {"position", Vec(place.at)}, {"alpha", place.alpha}, {"runner", ghost.Wears()}};
}

void AddRunDumpKeys(driver::ScriptDriver& driver) {
    // The raw pointer is used only within the expression that fetched it; nothing here keeps a
    // manager alive between dumps.
    driver.AddDumpKey("replay", [] { return DumpReplay(GameData::Instance().GetGameMgr().get()); });
    driver.AddDumpKey("run", [] { return DumpRun(GameData::Instance().GetGameMgr().get()); });
    driver.AddDumpKey("road", [] { return DumpRoad(GameData::Instance().GetGameMgr().get()); });
    driver.AddDumpKey("pools", [] { return DumpPools(PoolMgr::Ins()); });
    driver.AddDumpKey("ghost", [] { return DumpGhost(engine::AppContext::Current().Single<GhostRace>()); });
}

}  // namespace parkour
