/*
 * Drives a run from start to result: a ring of road segments moves past the runner, and those
 * beyond the recycle point are refilled and moved to the back. OnCreate builds the segments and
 * layout tables, StartGame resets the counters, seeds the run and fills the ring, and OnUpdate
 * moves it until GameFail or Stop clears isStart. That flag governs both the movement and the
 * clock scale, so the methods that start or end play call ApplyClock after changing it.
 */
#include "run/game_mgr.h"

#include <algorithm>
#include <string>

#include "data/game_data.h"
#include "data/json_config.h"
#include "data/url_util.h"
#include "engine/animator.h"
#include "engine/app_context.h"
#include "engine/audio.h"
#include "engine/component_registry.h"
#include "run/pool_mgr.h"
#include "run/replay_store.h"
#include "run/run_inputs.h"
#include "engine/physics_world.h"
#include "frame/event_config.h"
#include "frame/event_mgr.h"
#include "run/road.h"
#include "run/role.h"
#include "run/street.h"
#include "ui/ui_root.h"

namespace parkour {

namespace {

constexpr float kRingLength = GameMgr::roadDistance * GameMgr::SEGMENT_COUNT;  // 99.68

// Slots run towards negative x because OnUpdate adds to x; a higher slot reaches the runner later.
glm::vec3 SlotPosition(int i) { return {-static_cast<float>(i) * GameMgr::roadDistance, GameMgr::SEGMENT_Y, 0.0f}; }

}  // namespace

std::shared_ptr<Role> GameMgr::role() const { return GameData::Instance().GetRole(); }

// Gates 0 to 15 use table 0; after that the choice repeats every four gates: 16 gives 0, 17 gives
// 1, 18 gives 0 and 19 gives 2. The index is the layout type minus one.
int GameMgr::TableIndex(int gate) {
    if (gate < 16) return 0;
    switch (gate % 4) {
        case 1: return 1;
        case 3: return 2;
        default: return 0;
    }
}

void GameMgr::OnCreate() {
    // shared_from_this needs an owning shared_ptr, so this registration could not be done in the
    // constructor.
    GameData::Instance().SetGameMgr(std::static_pointer_cast<GameMgr>(shared_from_this()));
    isStart = false;
    roads.clear();

    auto& engine = GetEngine();
    if (auto segment = engine.GetTemplates().Load(UrlUtil::GetPrefabsURL("Scene1"))) {
        for (int i = 0; i < SEGMENT_COUNT; ++i) {
            auto object = engine.GetTemplates().Instantiate(*segment, &Object());
            // A failed instance is skipped, so roads can be shorter than SEGMENT_COUNT; later
            // loops go by its size.
            if (!object) continue;
            object->GetTransform().SetLocalPosition(SlotPosition(i));
            object->SetName("road-" + std::to_string(i));
            auto road = object->GetComponent<Road>();
            if (!road) {
                engine.GetLog().Error("GameMgr: the segment template Scene1 has no Road; one is added");
                road = object->AddComponent<Road>();
            }
            roads.push_back(std::move(road));
        }
    }
    // The road surface is the floor the runner lands on, across every segment and their joins.
    engine::PhysicsWorld::Current().SetGroundHeight(GetTransform().Position().y + SEGMENT_Y);

    LoadMapTables();
    RefreshGiftpacage();
}

void GameMgr::LoadMapTables() {
    for (auto& table : map) table.clear();
    const auto* rows = JsonConfig::GameMapConfigs();
    if (!rows) {
        GetEngine().GetLog().Error("GameMgr: the map table GameMapConfig is missing; segments stay empty");
        return;
    }
    // Rows keep their order from the config and FillNext picks by position, so reordering them
    // changes the road that a seed draws. Types outside 1 to 3 are left out.
    for (int type = 1; type <= 3; ++type) {
        std::copy_if(rows->begin(), rows->end(), std::back_inserter(map[type - 1]),
                     [type](const GameMapConfig& row) { return row.type == type; });
    }
}

// The qualifier is needed: inside the class the plain name finds this member, which takes no
// argument.
void GameMgr::RefreshGiftpacage() { parkour::RefreshGiftpacage(GameData::Instance().Save()); }

void GameMgr::FillNext(Road& road) {
    const int index = TableIndex(gate);
    const auto& table = map[index];
    // The gate still counts, so the run's pattern of tables goes on past an empty one.
    gate += 1;
    if (table.empty()) {
        if (!emptyTableLogged_[index]) {
            emptyTableLogged_[index] = true;
            GetEngine().GetLog().Error("GameMgr: no layout of type " + std::to_string(index + 1) +
                                       " in GameMapConfig; its segments stay empty");
        }
        return;
    }
    // The row is used as an index, so this relies on Range leaving out its upper bound. A filled
    // segment takes one number here from the run's generator, an empty table none.
    const int row = runRandom_.Range(0, static_cast<int>(table.size()));
    road.CreateBarrier(std::span<const GameMapConfig>(&table[row], 1), false);
}

void GameMgr::StartGame() {
    // Before the run rather than in its middle, when a harder layout first needs a kind.
    PoolMgr::Ins().ReadAhead();
    if (auto runner = role()) {
        if (runner->animator) {
            runner->animator->SetBool("isRun", true);
            runner->animator->SetInteger("fail", 0);
        }
        runner->ReSet();
    }
    // The run's own generator: the same seed draws the same road, whatever else drew before.
    auto& context = engine::AppContext::Current();
    auto& inputs = context.Single<RunInputs>();
    inputs.StartRun();
    // Playback replaces the requested seed and clock factor, so this must come before the seed is
    // taken and the clock applied.
    if (inputs.Playing()) {
        nextRunSeed = inputs.PlaybackSeed();
        clockScale = inputs.PlaybackClock();
    }
    // The argument of value_or is evaluated even when a seed is set, so the engine's generator
    // advances either way.
    runSeed = nextRunSeed.value_or(static_cast<std::uint64_t>(GetEngine().GetRandom().Range(1, INT32_MAX)));
    // A requested seed, like the requested kind below, holds for one run; unless set again, the
    // next run gets a random seed and is Free.
    nextRunSeed.reset();
    runRandom_.Seed(runSeed);
    runKind = nextRunKind;
    nextRunKind = RunKind::Free;
    runDate = GetEngine().GetLocalDate().Today();
    track.clear();
    track.reserve(TRACK_ROOM);
    playTicks_ = 0;
    engine::PhysicsWorld::Current().RestartSteps();
    // A positive heldAddSpeed fixes the factor for the whole run; otherwise it starts at 1 and
    // OnUpdate raises it.
    addSpeed = heldAddSpeed > 0 ? heldAddSpeed : 1;
    resurrectionTimes = 0;
    glod = 0;
    gate = 0;
    dis = 0;
    for (int i = 0; i < static_cast<int>(roads.size()); ++i) {
        Road& road = *roads[i];
        road.GetTransform().SetLocalPosition(SlotPosition(i));
        // The last run's objects go back before the refill. Filling in index order from gate 0
        // keeps the draws in the same order for the same seed.
        road.RemoveToPoll();
        if (i >= 1) FillNext(road);  // segment 0 is under the runner and stays empty
    }
    // Comes after the filling, because it subtracts what the segments already hold.
    BuildAhead();
    EventMgr::Ins().DispachEvent(EventConfig::CHANGE_TIME_NUM, 0);
    isStart = true;
    // Reset before ApplyClock, which can only lower it: a clockScale of 0.8 brings it to 0.8,
    // while 1.2 leaves it at 1.
    slowestClock = 1;
    startClock = clockScale;
    ApplyClock();
}

// Takes the largest count of each kind that a segment may need, over all three tables, and
// prepares the pools and the segments' lists for a ring full of such segments. The runner's coin
// effects get room in the same way.
void GameMgr::BuildAhead() {
    std::vector<GameMapConfig> layouts;
    for (const auto& table : map) layouts.insert(layouts.end(), table.begin(), table.end());
    const auto* obstacles = JsonConfig::GameObstacleConfigs();
    const auto most = Road::MostPlaced(layouts, obstacles != nullptr ? std::span<const GameObstacleConfig>(*obstacles)
                                                                     : std::span<const GameObstacleConfig>());
    auto& pools = PoolMgr::Ins();
    std::size_t mostObjects = 0;
    std::size_t mostCoins = 0;
    for (const auto& [key, count] : most) {
        mostObjects += count;
        if (key == Road::COIN) mostCoins = count;
        // What the segments hold now counts: it comes back to the pools as they are refilled.
        std::size_t onRoads = 0;
        for (const auto& road : roads) {
            if (const auto list = road->barrierPool.find(key); list != road->barrierPool.end()) onRoads += list->second.size();
            road->KeepRoom(key, count);
        }
        const std::size_t ring = count * roads.size();
        // The comparison keeps the unsigned subtraction from wrapping. With 6 per segment, 5
        // segments and 12 on the roads, 18 are asked for; with 30 or more on the roads, none.
        pools.BuildAhead(key, ring > onRoads ? ring - onRoads : 0, onRoads);
    }
    for (const auto& road : roads) road->KeepRoom(mostObjects);
    // An effect shows for COIN_FX_SECONDS, in which the road moves far less than a segment.
    pools.BuildCoinEffectsAhead(mostCoins);
    if (auto runner = role()) runner->KeepRoomForCoinEffects(mostCoins);
}

// Unlike GameFail, this reports no result and leaves the counters alone, so ReStart can carry on
// from the same place.
void GameMgr::Stop() {
    isStart = false;
    ApplyClock();
}

void GameMgr::ApplyClock() {
    // Outside play the clock returns to 1, so clockScale affects the run alone.
    const float scale = isStart ? clockScale : 1.0f;
    if (isStart) slowestClock = std::min(slowestClock, scale);
    GetEngine().GetClock().SetTimeScale(scale);
}

void GameMgr::OnUpdate() {
    if (!isStart) return;
    const auto runner = role();
    invincibleSpeed = runner && runner->IsPowered() ? POWERED_SPEED : 1.0f;
    const float step = GetEngine().GetClock().DeltaTime() * speed * invincibleSpeed * addSpeed;
    // The run cycle keeps pace with the road; a presentation detail that no game state reads.
    if (runner && runner->animator) runner->animator->SetPoseRate("run", invincibleSpeed * addSpeed);

    for (const auto& road : roads) {
        auto& transform = road->GetTransform();
        transform.Translate({step, 0.0f, 0.0f});
        const glm::vec3 at = transform.LocalPosition();
        if (at.x >= RECYCLE_X) {
            road->RemoveToPoll();
            FillNext(*road);
            // Subtracting the ring length, rather than setting a fixed slot, keeps the distance by
            // which the segment passed RECYCLE_X, so it joins its neighbour without a gap.
            transform.SetLocalPosition({at.x - kRingLength, at.y, at.z});
            if (heldAddSpeed <= 0 && addSpeed < MAX_ADD_SPEED) {
                // The factor gains 0.1 for each full 100 of distance, up to the cap: a dis of 250
                // gives 1.2. It is worked out only when a segment is recycled, so it rises a
                // little after the mark is passed.
                addSpeed = std::min(MAX_ADD_SPEED, static_cast<float>(static_cast<int>(dis / 100)) * 0.1f + 1.0f);
            }
        }
    }

    // Five units of road count as one of distance; listeners get the whole part only.
    dis += step / 5;
    EventMgr::Ins().DispachEvent(EventConfig::CHANGE_CURRENT_DISTANCE, static_cast<int>(dis));
    // The counter advances even without a runner. Points are taken on ticks 0, TRACK_TICKS, twice
    // that and so on.
    if (playTicks_++ % TRACK_TICKS == 0 && runner) {
        const glm::vec3 at = runner->GetTransform().Position();
        track.push_back({dis, at.z, at.y});
    }
    // The clock factor may have changed (the settings pop-up) or the run ended in this frame.
    ApplyClock();
}

void GameMgr::GameFail() {
    // Further hits are ignored until play starts again, so one crash gives one result.
    if (!isStart) return;
    if (auto runner = role()) {
        if (runner->animator) {
            runner->animator->SetSpeed(1);
            runner->animator->SetInteger("fail", 1);
        }
        runner->OnCrash();
    }
    auto& context = engine::AppContext::Current();
    // The clip is loaded at the first failure and kept; if loading gave nothing, the next failure
    // tries again.
    if (!gameFaile) gameFaile = context.Single<engine::AudioSystem>().LoadClip(UrlUtil::GetAudioUrl("gameFaile"));
    if (gameFaile) context.Single<ui::UiRoot>().PlayDialog(gameFaile);
    isStart = false;
    // The store gets this object with isStart already false but the run's counters and track still
    // in place.
    context.Single<ReplayStore>().OnRunEnded(*this);
    ApplyClock();

    const ParkourInfo info{0, glod, static_cast<int32_t>(dis)};
    if (onShowFail) {
        onShowFail(info);
    } else {
        GetEngine().GetLog().Error("GameMgr: nothing shows the run's result (" + std::to_string(info.distance) + " m, " +
                                   std::to_string(info.glod) + " coins)");
    }
}

void GameMgr::AddGlod() {
    glod += 1;
    EventMgr::Ins().DispachEvent(EventConfig::CHANGE_CURRENT_GLOD, glod);
}

// The first half of a comeback: the runner is reset, but isStart is left as it is, so after
// GameFail the road stands still until ReStart is called.
void GameMgr::Resurrection() {
    resurrectionTimes += 1;
    if (auto runner = role()) {
        runner->ReSet();
        if (runner->animator) {
            runner->animator->SetInteger("fail", 2);
            runner->animator->SetBool("isRun", true);
        }
    }
    isResurrection = true;
    EventMgr::Ins().DispachEvent(EventConfig::GAME_STOP);
}

void GameMgr::ReStart() {
    isStart = true;
    ApplyClock();
    // The flag separates a comeback from a plain resume after Stop, and clearing it makes
    // OnResurrection run once per comeback.
    if (isResurrection) {
        if (auto runner = role()) runner->OnResurrection();
        isResurrection = false;
    }
}

std::uint64_t GameMgr::DailySeed(int yyyymmdd) {
    // A fixed mix of the date alone, so that every player draws the same road on one day.
    std::uint64_t x = static_cast<std::uint64_t>(yyyymmdd) + 0x9E3779B97F4A7C15ull;
    // Unsigned overflow wraps by definition, so the result is the same on every platform. Each
    // step can be undone, as the multipliers are odd, so two dates never share a seed.
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// The strings are independent of the C++ names: renaming a member does not change the name under
// which the registry knows it.
void RegisterRunComponents(engine::ComponentRegistry& registry) {
    registry.Register<GameMgr>("GameMgr").Field("speed", &GameMgr::speed);
    registry.Register<Road>("Road");
    registry.Register<Street>("Street")
        .Field("road", &Street::road)
        .Field("buildings", &Street::buildings)
        .Field("props", &Street::props)
        .Field("lots", &Street::lots)
        .Field("length", &Street::length)
        .Field("frontage", &Street::frontage)
        .Field("pavement", &Street::pavement)
        .Field("propSpots", &Street::propSpots);
}

}  // namespace parkour
