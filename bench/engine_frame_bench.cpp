// Cost of one frame with many live components and routines.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/app_context.h"

namespace {

class Mover : public engine::Component {
protected:
    void OnUpdate() override { GetTransform().Translate({0, 0, GetEngine().GetClock().DeltaTime()}); }
};

// Keeps one routine alive for as long as the object lives. The loop has no exit, so the routine is
// suspended between wake-ups of a tenth of a second and never finishes.
class Ticker : public engine::Component {
protected:
    void OnStart() override { StartRoutine(Tick()); }
    engine::Routine Tick() {
        for (;;) co_await engine::WaitSeconds{0.1};
    }
};

engine::EngineConfig Config() {
    engine::EngineConfig config;
    config.addDefaultResourceRoot = false;
    return config;
}

void BM_FrameWithComponents(benchmark::State& state) {
    engine::AppContext context(Config());
    auto& engine = context.GetEngine();
    const auto count = static_cast<int>(state.range(0));
    // The objects are built ahead of the timed loop, so their creation stays out of the frame
    // cost.
    for (int i = 0; i < count; ++i) {
        std::string name = "o";
        name += std::to_string(i);
        auto object = engine.CreateObject(name);
        object->AddComponent<Mover>();
        object->AddComponent<Ticker>();
    }
    for (auto _ : state) engine.RunFrame();
    // An item is one object for one frame, not one component: with the argument 1000, each frame
    // updates 2000 components but counts 1000 items.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithComponents)->Arg(100)->Arg(1000)->Arg(10000);

void BM_CreateAndDestroyObjects(benchmark::State& state) {
    engine::AppContext context(Config());
    auto& engine = context.GetEngine();
    for (auto _ : state) {
        // The chain goes from the new component back to its object to destroy it. The frame that
        // follows is timed too, so its share of the work for the 100 destroyed objects counts.
        for (int i = 0; i < 100; ++i) engine.CreateObject("temp")->AddComponent<Mover>()->Object().Destroy();
        engine.RunFrame();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_CreateAndDestroyObjects);

}  // namespace

BENCHMARK_MAIN();
