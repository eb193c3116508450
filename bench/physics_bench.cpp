// Cost of one fixed physics step and of the queries on a road's worth of colliders.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/app_context.h"
#include "engine/collider.h"
#include "engine/physics_world.h"
#include "engine/rigid_body.h"

namespace {

engine::EngineConfig Config() {
    engine::EngineConfig config;
    config.addDefaultResourceRoot = false;
    return config;
}

// Four road segments of floor, trigger coins and obstacles along x in three lanes, and a runner.
void BuildRoad(engine::AppContext& context, int colliders) {
    auto& engine = context.GetEngine();
    const int coin = engine.GetLayers().Index("Coin");
    for (int i = 0; i < 4; ++i) {
        auto floor = engine.CreateObject("floor" + std::to_string(i));
        // Centres lie 25 apart and boxes are 24.92 long, which leaves gaps of 0.08. Half the
        // height of 1 below zero puts the top of the floor at y = 0.
        floor->GetTransform().SetPosition({-25.0f * i, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->size = {24.92f, 1, 3};
    }
    for (int i = 0; i < colliders; ++i) {
        auto item = engine.CreateObject("item" + std::to_string(i));
        // The items share a fixed 100 units of road, so a higher count makes it denser, not
        // longer: with 300, item 150 sits at x = -50. The remainder gives z = -0.6, 0 or 0.6.
        item->GetTransform().SetPosition({-100.0f * i / colliders, 0.5f, 0.6f * (i % 3 - 1)});
        // One item in four is a box left on its default layer, the rest are coins: 100 items give
        // 25 boxes and 75 coins.
        if (i % 4 == 0) {
            item->AddComponent<engine::BoxCollider>()->trigger = true;
        } else {
            item->SetLayer(coin);
            auto sphere = item->AddComponent<engine::SphereCollider>();
            sphere->radius = 0.2f;
            sphere->trigger = true;
        }
    }
    auto runner = engine.CreateObject("runner");
    auto capsule = runner->AddComponent<engine::CapsuleCollider>();
    capsule->radius = 0.25f;
    capsule->height = 1;
    capsule->center = {0, 0.5f, 0};
    runner->AddComponent<engine::RigidBody>();
}

void BM_PhysicsStep(benchmark::State& state) {
    engine::AppContext context(Config());
    BuildRoad(context, static_cast<int>(state.range(0)));
    auto& world = context.Single<engine::PhysicsWorld>();
    for (auto _ : state) {
        world.Step();
        world.DeliverContacts();
    }
    // Read from the world, since the argument counts only the items and leaves out the four floors
    // and the runner.
    state.counters["colliders"] = static_cast<double>(world.ColliderCount());
}
BENCHMARK(BM_PhysicsStep)->Arg(100)->Arg(300)->Arg(1000);

void BM_QuerySphere(benchmark::State& state) {
    engine::AppContext context(Config());
    BuildRoad(context, static_cast<int>(state.range(0)));
    auto& world = context.Single<engine::PhysicsWorld>();
    const std::uint32_t mask = context.GetEngine().GetLayers().Mask({"Coin"});
    // With 300 items a third of a unit apart, the centres of items 20 to 40 lie within the radius;
    // 15 of them are coins, and the mask rules out the six boxes.
    for (auto _ : state) benchmark::DoNotOptimize(world.QuerySphere({-10, 0.5f, 0}, 3.5f, mask));
}
BENCHMARK(BM_QuerySphere)->Arg(300);

void BM_CastRay(benchmark::State& state) {
    engine::AppContext context(Config());
    BuildRoad(context, static_cast<int>(state.range(0)));
    auto& world = context.Single<engine::PhysicsWorld>();
    // The ray drops 0.3 for each unit of x, so it would reach y = 0 near x = -6.67, on the first
    // floor segment. The huge length leaves it practically unbounded.
    for (auto _ : state) benchmark::DoNotOptimize(world.CastRay({{10, 5, 0}, {-1, -0.3f, 0}}, 2147483648.0f));
}
BENCHMARK(BM_CastRay)->Arg(300);

}  // namespace

BENCHMARK_MAIN();
