// One frame of a run in steady state: the road scrolling and recycling, coins spinning and
// flying to a magnet, with the game's own scene, tables and templates; then the same with a
// thousand extra coins in play, and a longer run. Reports the heap allocations per frame after
// warm-up next to the time, and the objects that came into the scene in that time.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <vector>

#include "data/game_data.h"
#include "data/json_config.h"
#include "engine/app_context.h"
#include "run/game_mgr.h"
#include "run/pool_mgr.h"
#include "run/role.h"
#include "run/run_scene.h"
#include "run/runner_components.h"

namespace {
std::atomic<long long> gAllocations{0};
}  // namespace

// Counted here only: this program's own operator new, so that the library code under test is
// measured as it is.
namespace {
void* CountedAlloc(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
}  // namespace

// GCC pairs these by name and cannot see that both ends use malloc and free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) { return CountedAlloc(size); }
void* operator new[](std::size_t size) { return CountedAlloc(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Objects in the scene: the pools keep what they hand out, so a rise is objects made anew.
std::size_t CountObjects(const engine::Engine& engine) {
    std::size_t count = 0;
    std::vector<const engine::SceneObject*> stack;
    for (const auto& root : engine.Roots()) stack.push_back(root.get());
    while (!stack.empty()) {
        const engine::SceneObject* object = stack.back();
        stack.pop_back();
        ++count;
        for (const auto& child : object->Children()) stack.push_back(child.get());
    }
    return count;
}

engine::EngineConfig Config(const std::filesystem::path& data) {
    engine::EngineConfig config;
    config.seed = 3;
    config.today = 20260305;
    config.dataFolder = data;
    return config;
}

void BM_RunFrame(benchmark::State& state) {
    const auto data = std::filesystem::temp_directory_path() / "parkour-run-bench";
    engine::AppContext context(Config(data));
    auto& engine = context.GetEngine();
    parkour::RegisterRunComponents(engine.GetComponentRegistry());
    parkour::RegisterRunnerComponents(engine.GetComponentRegistry());
    if (!parkour::LoadRunScene(engine)) {
        state.SkipWithError("no run scene");
        return;
    }
    auto runnerObject = parkour::PoolMgr::Ins().CreateRoleFromPoll("M1S0");
    auto gameMgr = parkour::GameData::Instance().GetGameMgr();
    const auto* actors = parkour::JsonConfig::GameActorConfigs();
    if (!runnerObject || !gameMgr || !actors || actors->empty()) {
        state.SkipWithError("no runner or run manager");
        return;
    }
    auto role = runnerObject->GetComponent<parkour::Role>();
    role->actorConfig = actors->front();
    parkour::GameData::Instance().SetRole(role);
    gameMgr->StartGame();

    // Counters set without their timers hold for the whole benchmark: the magnet stays on, and
    // invincibility keeps hazards from ending the run (they are knocked away instead).
    auto keepPowered = [&] {
        role->canMagnet = 1 << 30;
        role->isInvincible = 1 << 30;
    };
    keepPowered();
    // Extra coins beside the road, out of the runner's reach: each spins every frame and is a
    // trigger in every physics step, as coins on the road are.
    for (int i = 0; i < state.range(0); ++i) {
        auto coin = parkour::PoolMgr::Ins().CreateBarrierFromPoll("ob4");
        if (!coin) {
            state.SkipWithError("no coin template");
            return;
        }
        coin->GetTransform().SetPosition({-0.1f * static_cast<float>(i), 0.5f, 40.0f + static_cast<float>(i % 5)});
        coin->SetActive(true);
    }
    // Warm-up: long enough for every segment to be recycled several times and the pools to fill.
    for (int i = 0; i < 60 * 60; ++i) engine.RunFrame();

    const std::size_t objectsBefore = CountObjects(engine);
    const long long before = gAllocations.load();
    const int gateBefore = gameMgr->gate;
    for (auto _ : state) engine.RunFrame();
    const long long allocations = gAllocations.load() - before;

    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(allocations) / frames;
    state.counters["recycles"] = gameMgr->gate - gateBefore;
    // A longer run draws harder layouts that need more of some kind than its pool holds; each
    // such object is one built ahead at the run's start, placed in the scene.
    state.counters["newObjects"] = static_cast<double>(CountObjects(engine) - objectsBefore);
    state.counters["running"] = gameMgr->isStart ? 1 : 0;
}
BENCHMARK(BM_RunFrame)->Arg(0)->Arg(1000)->ArgName("extraCoins")->Iterations(20000);
BENCHMARK(BM_RunFrame)->Arg(0)->ArgName("extraCoins")->Iterations(100000);

}  // namespace

BENCHMARK_MAIN();
