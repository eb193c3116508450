/*
 * Runs the particle emitter for whole frames of 1/60 s and checks how many particles are alive,
 * where they are and how big. Each test takes its emitter from the fixture's helper and sets any
 * further fields before the first frame. The last test reads the live count through the script
 * driver's render dump instead of asking the emitter.
 */
#include <gmock/gmock.h>

#include <sstream>

#include "driver/render_dump.h"
#include "driver/script_driver.h"
#include "engine/particles.h"
#include "engine/scene_object.h"
#include "engine_fixture.h"
#include "temp_dir.h"

namespace {

using engine::ParticleEmitter;
using testing_support::EngineTest;

class ParticlesTest : public EngineTest {
protected:
    // The fields are set after the component is added but before a frame runs, so the first
    // emission already uses them.
    std::shared_ptr<ParticleEmitter> Emitter(float rate, int burst, float lifetime, int pool) {
        auto object = engine().CreateObject("fx");
        auto emitter = object->AddComponent<ParticleEmitter>();
        emitter->rate = rate;
        emitter->burst = burst;
        emitter->lifetime = lifetime;
        emitter->maxParticles = pool;
        return emitter;
    }
};

TEST_F(ParticlesTest, RateBurstsLifetimeAndThePoolDecideHowManyLive) {
    struct Case {
        float rate;
        int burst;
        float lifetime;
        int pool;
        int frames;
        int live;
    };
    const Case cases[] = {
        {10, 0, 0.5f, 64, 60, 5},    // a steady stream: rate x lifetime
        {0, 12, 1.0f, 64, 30, 12},   // one burst, still alive
        {0, 12, 0.25f, 64, 30, 0},   // one burst, gone
        {0, 100, 5.0f, 16, 2, 16},   // a burst past the pool is cut to it
        {600, 0, 5.0f, 16, 60, 16},  // so is a stream
    };
    for (const auto& c : cases) {
        auto emitter = Emitter(c.rate, c.burst, c.lifetime, c.pool);
        engine().RunFrames(c.frames);
        // One particle either way is allowed, since a birth or a death can fall just before or
        // after the last frame.
        EXPECT_NEAR(emitter->LiveCount(), c.live, 1) << c.rate << " " << c.burst << " " << c.lifetime;
        emitter->Object().Destroy();
        engine().RunFrame();
    }
}

TEST_F(ParticlesTest, ParticlesFallSpreadAndChangeOverTheirLife) {
    auto emitter = Emitter(0, 20, 1.0f, 32);
    emitter->speed = 2;
    emitter->spread = 0;
    emitter->gravity = 4;
    emitter->sizeStart = 1;
    emitter->sizeEnd = 0;
    emitter->Object().GetTransform().SetPosition({0, 5, 0});
    engine().RunFrames(30);  // 0.5 s: up 2 x 0.5 - 4 x 0.5^2 / 2 = 0.5
    for (const auto& p : emitter->Live()) {
        EXPECT_NEAR(p.position.y, 5.5f, 0.05f);
        EXPECT_NEAR(p.position.x, 0.0f, 1e-4);
        // Halfway through a life of 1 s, the size is halfway from 1 to 0.
        EXPECT_NEAR(emitter->SizeOf(p), 0.5f, 0.02f);
    }
    emitter->Stop();
    // Half a second of life was left, so another full second outlasts it.
    engine().RunFrames(60);
    EXPECT_EQ(emitter->LiveCount(), 0);
}

TEST_F(ParticlesTest, HeadlessDumpRenderGivesLiveCountsAndNullForWhatOnlyAWindowDraws) {
    std::ostringstream out;
    driver::ScriptDriver driver(engine(), out);
    driver::AddRenderDumpKey(driver, context());
    // A life of 10 s keeps the whole burst of 7 alive through the two steps of the script.
    Emitter(0, 7, 10, 32);
    std::istringstream script("step 2\ndump render\n");
    driver.Run(script);
    EXPECT_THAT(out.str(), testing::HasSubstr(R"("value":{"drawCalls":null,"triangles":null,"skinnedMeshes":0,)"
                                              R"("textures":null,"shadowMapSize":null,"particles":7})"));
}

}  // namespace
