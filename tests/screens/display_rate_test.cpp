// The game plays the same at every display rate: the bot's run fed with the frames of a 30, 60
// or 144 Hz display (and a stalling one) through the window's frame runner takes the same path,
// tick by tick, as a headless run of whole frames.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "data/game_data.h"
#include "engine/app_context.h"
#include "engine/fixed_step.h"
#include "hostlink/host_link.h"
#include "hostlink/simulated_host.h"
#include "run/game_mgr.h"
#include "run/role.h"
#include "run/run_dump.h"
#include "screens/autoplay.h"
#include "screens/start_scene.h"
#include "temp_dir.h"

namespace {

constexpr int kTicks = 40 * 60;  // long enough for a run to speed up past its first hazards

struct Played {
    std::vector<glm::vec3> path;  // the runner's position after each tick of a run
    std::vector<float> distance;  // the run's distance after each tick
    nlohmann::ordered_json run;   // the run's state at the end
    int runs = 0;
};

/// The game from a later start with the bot playing, on a window's real-time clock; `frame`
/// runs one frame of it and returns the ticks it ran.
Played Play(const std::function<int(engine::Engine&, engine::TickedFrames&)>& frame) {
    testing_support::TempDir data;
    data.Write("Res/SaveData.json", R"({"enity":[{"maxDistance":120,"glod":30,"privacyType":1}]})");
    engine::EngineConfig config;
    config.frameTime = 0;
    config.seed = 3;
    config.today = 20260305;
    config.dataFolder = data.Path();
    engine::AppContext context(config);
    auto& link = context.Single<hostlink::HostLink>();
    auto host = std::make_shared<hostlink::SimulatedHost>(link);
    host->AnswerWith("OnLogin", {{"onLoginSucess", ""}});
    host->AnswerWith("PlayAdVideo", {{"onCompleteSeeAd", ""}});
    link.SetHost(host);
    parkour::BuildStartScene(context);
    auto& bot = parkour::StartAutoplay(context);

    Played played;
    auto& engine = context.GetEngine();
    engine.AddFrameHook(engine::FramePhase::Ui, [&] {
        auto gameMgr = parkour::GameData::Instance().GetGameMgr();
        auto role = parkour::GameData::Instance().GetRole();
        if (!gameMgr || !gameMgr->isStart || !role) return;
        played.path.push_back(role->Object().GetTransform().Position());
        played.distance.push_back(static_cast<float>(gameMgr->dis));
    });
    engine::TickedFrames frames(engine);
    for (int ticks = 0; ticks < kTicks;) ticks += frame(engine, frames);
    played.run = parkour::DumpRun(parkour::GameData::Instance().GetGameMgr().get());
    played.runs = bot.runs;
    return played;
}

Played AtFrameLengths(std::vector<double> lengths) {
    std::size_t next = 0;
    return Play([&](engine::Engine&, engine::TickedFrames& frames) {
        return frames.RunFrame(lengths[next++ % lengths.size()]);
    });
}

TEST(DisplayRateTest, TheRunTakesTheSamePathAtEveryDisplayRateAsInAHeadlessRun) {
    const Played headless = Play([](engine::Engine& engine, engine::TickedFrames&) {
        engine.RunFrame();
        return 1;
    });
    ASSERT_GT(headless.path.size(), 600u) << "the bot played";
    ASSERT_GT(headless.distance.back(), 20) << "the run went some way";

    struct Rate {
        const char* name;
        std::vector<double> frames;
    } rates[] = {
        {"30 Hz", {1.0 / 30}},
        {"60 Hz", {1.0 / 60}},
        {"144 Hz", {1.0 / 144}},
        // Uneven frames with a stall now and then: the ticks are the same, only later.
        {"60 Hz with stalls", {1.0 / 60, 1.0 / 60, 0.25, 1.0 / 120, 1.0 / 60, 0.05}},
    };
    for (const auto& rate : rates) {
        SCOPED_TRACE(rate.name);
        const Played played = AtFrameLengths(rate.frames);
        EXPECT_EQ(played.run, headless.run);
        EXPECT_EQ(played.runs, headless.runs);
        const std::size_t common = std::min(played.path.size(), headless.path.size());
        EXPECT_LE(std::max(played.path.size(), headless.path.size()) - common, 4u);
        for (std::size_t i = 0; i < common; ++i) {
            const float off = glm::length(played.path[i] - headless.path[i]);
            if (off > 0.001f || played.distance[i] != headless.distance[i]) {
                ADD_FAILURE() << "tick " << i << " of the run: off by " << off << ", distance "
                              << played.distance[i] << " against " << headless.distance[i];
                break;
            }
        }
    }
}

}  // namespace
