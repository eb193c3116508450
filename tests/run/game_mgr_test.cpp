// The run manager: the ring of segments, the choice of layout tables, speed-up and distance,
// the end of a run and revivals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/collider.h"
#include "frame/event_config.h"
#include "run/role.h"
#include "run/run_dump.h"
#include "run_fixture.h"

namespace {

using parkour::EventConfig;
using parkour::GameMgr;
using parkour::ParkourInfo;
using run_testing::RunTest;

// The tests create the run manager through the fixture, start a run, and check its fields, the
// segments, the recorded events and the log. To look at one effect alone they set speed to 0 and
// put a segment on the recycle line by hand, so that a single frame triggers exactly one recycle.
// The order around StartGame matters: it clears distance, coins and the speed factor, so those are
// set after it, while a seed or a held factor has to be set before it. A runner is installed only
// where its state matters, as a run also works without one.
class GameMgrTest : public RunTest {
protected:
    /// Installs the runner of the run from the pools, as the run screen does.
    std::shared_ptr<parkour::Role> InstallRunner() {
        auto object = parkour::PoolMgr::Ins().CreateRoleFromPoll("M1S0");
        if (!object) return nullptr;
        auto role = object->GetComponent<parkour::Role>();
        role->actorConfig.run_speed = 1;
        parkour::GameData::Instance().SetRole(role);
        return role;
    }
    void RunFor(double seconds) {
        // The small allowance absorbs rounding in the summed frame times; without it, a sum just
        // short of the end would cost one extra frame.
        const double end = engine().GetClock().Time() + seconds - 1e-9;
        while (engine().GetClock().Time() < end) engine().RunFrame();
    }
};

TEST(GameMgrGate, TableByGate) {
    for (int gate = 0; gate < 16; ++gate) EXPECT_EQ(GameMgr::TableIndex(gate), 0) << gate;
    // From gate 16 on the choice repeats every four gates: even gates take table 0, while 17 and
    // 21 take table 1 and 19 and 23 take table 2.
    const int expected[] = {0, 1, 0, 2, 0, 1, 0, 2};  // gates 16 to 23
    for (int i = 0; i < 8; ++i) EXPECT_EQ(GameMgr::TableIndex(16 + i), expected[i]) << 16 + i;
}

TEST_F(GameMgrTest, CreationBuildsTheRingFiltersTheTablesAndRunsTheDailyReset) {
    auto& save = parkour::GameData::Instance().Save();
    save.awardTimes = 3;
    // The day before the one the manager sees, so its creation counts as the first of a new day
    // and clears awardTimes.
    save.lastRefreshTime = "20260304";
    auto gameMgr = Manager();
    EXPECT_EQ(parkour::GameData::Instance().GetGameMgr(), gameMgr);
    ASSERT_EQ(gameMgr->roads.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(gameMgr->roads[i]->Object().Name(), "road-" + std::to_string(i));
        EXPECT_EQ(gameMgr->roads[i]->Object().Parent(), &gameMgr->Object());
        // Segments lie one spacing of 24.92 apart towards -x: 0, -24.92, -49.84 and -74.76.
        EXPECT_EQ(gameMgr->roads[i]->GetTransform().LocalPosition(), glm::vec3(-i * GameMgr::roadDistance, -2.4f, 0));
    }
    for (int type = 1; type <= 3; ++type) {
        // An empty table would let the loop below pass without checking anything.
        ASSERT_FALSE(gameMgr->map[type - 1].empty());
        for (const auto& row : gameMgr->map[type - 1]) EXPECT_EQ(row.type, type);
    }
    EXPECT_EQ(save.awardTimes, 0);
    EXPECT_EQ(save.lastRefreshTime, "20260305");
    EXPECT_FALSE(gameMgr->isStart);
    for (const auto& line : log.lines) EXPECT_EQ(line.text.find("GameMgr"), std::string::npos) << line.text;
}

TEST_F(GameMgrTest, StartGameLeavesSegmentZeroEmptyAndFillsThreeSegments) {
    auto role = InstallRunner();
    ASSERT_NE(role, nullptr);
    role->isInvincible = 4;
    auto gameMgr = Manager();
    auto times = Record(EventConfig::CHANGE_TIME_NUM);
    // Leftovers as from an earlier run, including a segment out of place, all of which StartGame
    // has to put right.
    gameMgr->glod = 9;
    gameMgr->dis = 300;
    gameMgr->addSpeed = 1.5f;
    gameMgr->roads[2]->GetTransform().SetLocalPosition({3, 3, 3});

    gameMgr->StartGame();
    EXPECT_TRUE(gameMgr->isStart);
    // The gate goes up by one for each segment filled, and segments 1 to 3 are filled at the
    // start.
    EXPECT_EQ(gameMgr->gate, 3);
    EXPECT_EQ(gameMgr->glod, 0);
    EXPECT_EQ(gameMgr->dis, 0);
    EXPECT_EQ(gameMgr->addSpeed, 1);
    EXPECT_EQ(*times, std::vector<int>{0});
    EXPECT_EQ(role->isInvincible, 0);  // the runner was reset
    EXPECT_TRUE(PlacedOn(*gameMgr->roads[0]).empty());
    for (int i = 1; i < 4; ++i) EXPECT_FALSE(PlacedOn(*gameMgr->roads[i]).empty()) << i;
    EXPECT_EQ(gameMgr->roads[2]->GetTransform().LocalPosition(), glm::vec3(-2 * GameMgr::roadDistance, -2.4f, 0));

    // A second start gives the first run's objects back before filling again.
    gameMgr->StartGame();
    EXPECT_EQ(gameMgr->gate, 3);
    EXPECT_TRUE(PlacedOn(*gameMgr->roads[0]).empty());
    std::size_t idle = 0;
    // Counts what the first run gave back and the second did not take again.
    for (const auto& [key, list] : parkour::PoolMgr::Ins().barrierPool) idle += list.size();
    EXPECT_GT(idle, 0u);
}

// The road of a run follows its seed alone: draws made elsewhere between runs (idle variations,
// other runs) change nothing, another seed gives another road.
TEST_F(GameMgrTest, TheRunSeedAloneDrawsTheRoad) {
    auto gameMgr = Manager();
    auto roadOf = [&](std::uint64_t seed) {
        // The seed holds for one run only: StartGame moves it into runSeed and leaves nextRunSeed
        // empty.
        gameMgr->nextRunSeed = seed;
        gameMgr->StartGame();
        EXPECT_EQ(gameMgr->runSeed, seed);
        EXPECT_FALSE(gameMgr->nextRunSeed);
        std::vector<std::string> keys;
        for (int i = 1; i < 4; ++i) {
            for (const auto& placed : PlacedOn(*gameMgr->roads[i])) {
                // Only active objects count, as inactive ones are not part of the road a player
                // meets.
                if (placed.active) keys.push_back(placed.key);
            }
        }
        return keys;
    };
    const auto first = roadOf(77);
    // Draws from both generators between the two runs; if the road used either of them directly,
    // the second road would come out different.
    for (int i = 0; i < 50; ++i) {
        engine().GetRandom().Value();
        engine().GetCosmeticRandom().Value();
    }
    EXPECT_EQ(roadOf(77), first);
    bool anotherRoad = false;
    // Two seeds can happen to draw the same road, so one different road among up to five seeds is
    // enough.
    for (std::uint64_t seed = 1; seed <= 5 && !anotherRoad; ++seed) anotherRoad = roadOf(seed) != first;
    EXPECT_TRUE(anotherRoad);

    // Without a seed set, each run draws its own from the process generator.
    gameMgr->StartGame();
    const auto drawn = gameMgr->runSeed;
    gameMgr->StartGame();
    EXPECT_NE(gameMgr->runSeed, drawn);
}

// A run is its seed and its inputs whatever came before it: started on the pools and at the
// point of the physics' step cycle that an earlier run left, it plays frame for frame as the
// same run started first (the coins it reuses reach as new ones, the runner's jump rises alike).
TEST_F(GameMgrTest, ALaterRunPlaysFrameForFrameAsTheSameRunStartedFirst) {
    auto role = InstallRunner();
    ASSERT_NE(role, nullptr);
    auto gameMgr = Manager();
    gameMgr->onShowFail = [](const ParkourInfo&) {};
    auto play = [&] {
        gameMgr->nextRunSeed = 77;
        gameMgr->StartGame();
        std::vector<std::string> frames;
        for (int frame = 0; frame < 480 && gameMgr->isStart; ++frame) {
            // Jumps at frames 30, 120, 210, 300 and 390, the same in both runs, so that the inputs
            // are equal as well as the seed.
            if (frame % 90 == 30) role->RoleJump();
            engine().RunFrame();
            char line[64];
            // Each frame is written as text with fixed decimals, so frames compare as strings and
            // a difference is readable in the failure message.
            std::snprintf(line, sizeof line, "coins %d height %.5f:", gameMgr->glod, role->GetTransform().Position().y);
            std::string text = line;
            for (const auto& road : gameMgr->roads) {
                for (const auto& coin : road->barrierPool[parkour::Road::COIN]) {
                    if (!coin->ActiveSelf()) continue;
                    const auto reach = coin->GetComponent<engine::Collider>()->Shape();
                    std::snprintf(line, sizeof line, " %.4f,%.4f", reach.center.x, reach.radius);
                    text += line;
                }
            }
            frames.push_back(text);
        }
        return frames;
    };
    const auto first = play();
    // A run that ended almost at once would match its repeat without proving much.
    ASSERT_GT(first.size(), 100u);
    // Physics steps of 0.02 s fall on every 1.2 frames: start the next run elsewhere in that cycle.
    do {
        // Six frames last 0.1 s, which is five physics steps, so the cycle repeats every six
        // frames. The wait ends on a frame count with remainder 3, and the do loop runs at least
        // one frame.
        engine().RunFrame();
    } while (engine().GetClock().FrameCount() % 6 != 3);
    const auto again = play();
    ASSERT_EQ(again.size(), first.size());
    // Stops at the first frame that differs, since the frames after it would mostly differ as a
    // consequence.
    for (std::size_t frame = 0; frame < first.size(); ++frame) ASSERT_EQ(again[frame], first[frame]) << "frame " << frame;
}

// The date goes in as one number, year, month and day; a change of the day alone or of the year
// alone has to give another seed.
TEST(GameMgrDaily, TheDailySeedIsTheDatesAlone) {
    EXPECT_EQ(GameMgr::DailySeed(20261224), GameMgr::DailySeed(20261224));
    EXPECT_NE(GameMgr::DailySeed(20261224), GameMgr::DailySeed(20261225));
    EXPECT_NE(GameMgr::DailySeed(20261224), GameMgr::DailySeed(20251224));
}

// A distance with the speed factor before and after the one recycle that happens there.
struct RecycleCase {
    float dis;
    float addSpeedBefore;
    float addSpeedAfter;
};

TEST_F(GameMgrTest, ARecycleSetsAddSpeedFromTheDistanceUpToTwo) {
    // The expected factor is 1 plus 0.1 for each full 100 of distance, at most 2: 250 gives 1.2,
    // 999 gives 1.9, and 1500 would give 2.5 but stops at 2. The 99 stays just below the first
    // step.
    const RecycleCase cases[] = {{250, 1, 1.2f}, {999, 1.8f, 1.9f}, {1000, 1.9f, 2.0f}, {1500, 2.0f, 2.0f}, {99, 1, 1}};
    auto gameMgr = Manager();
    gameMgr->StartGame();
    gameMgr->speed = 0;  // only the recycle moves anything
    for (const auto& c : cases) {
        gameMgr->dis = c.dis;
        gameMgr->addSpeed = c.addSpeedBefore;
        gameMgr->roads[1]->GetTransform().SetLocalPosition({25, -2.4f, 0});  // exactly at the line
        const int gate = gameMgr->gate;
        engine().RunFrame();
        EXPECT_FLOAT_EQ(gameMgr->addSpeed, c.addSpeedAfter) << "dis " << c.dis;
        EXPECT_EQ(gameMgr->gate, gate + 1) << "dis " << c.dis;
        // A recycled segment moves back by the whole ring, four spacings of 24.92, so from 25 it
        // lands at -74.68 behind the other three.
        EXPECT_NEAR(gameMgr->roads[1]->GetTransform().LocalPosition().x, 25 - 99.68f, 1e-4) << "dis " << c.dis;
    }
}

TEST_F(GameMgrTest, AHeldFactorStartsTheRunAndOutlastsRecycles) {
    auto gameMgr = Manager();
    gameMgr->heldAddSpeed = 1.5f;
    gameMgr->StartGame();
    EXPECT_FLOAT_EQ(gameMgr->addSpeed, 1.5f);
    gameMgr->speed = 0;
    // Without the held factor these distances would give 1.0 and 1.9, one below 1.5 and one above,
    // so a recycle may neither lower nor raise it.
    for (const float dis : {0.0f, 999.0f}) {
        gameMgr->dis = dis;
        gameMgr->roads[1]->GetTransform().SetLocalPosition({25, -2.4f, 0});
        engine().RunFrame();
        EXPECT_FLOAT_EQ(gameMgr->addSpeed, 1.5f) << "dis " << dis;
    }
}

TEST_F(GameMgrTest, TheRoadScrollsAndRecyclesWithoutEverOverlapping) {
    auto gameMgr = Manager();
    gameMgr->StartGame();
    RunFor(12);  // 60 units: segments 0 and 1 have passed the line
    // At 5 units a second, segment 0 reaches the line at 25 after 5 s and segment 1, starting at
    // -24.92, after about 9.98 s. Segment 2 would need almost 15 s. That makes two recycles on top
    // of the three fills at the start.
    EXPECT_GE(gameMgr->gate, 3 + 2);
    std::vector<float> xs;
    for (const auto& road : gameMgr->roads) xs.push_back(road->GetTransform().LocalPosition().x);
    // Recycled segments have moved to the far end, so the order in the ring is no longer the order
    // along the road. Sorted, each gap must be one spacing: less would be an overlap, more a hole.
    std::sort(xs.begin(), xs.end());
    for (std::size_t i = 1; i < xs.size(); ++i) EXPECT_NEAR(xs[i] - xs[i - 1], GameMgr::roadDistance, 1e-3);
    EXPECT_LT(xs.back(), GameMgr::RECYCLE_X);
    EXPECT_NEAR(gameMgr->dis, 12.0f, 1e-3);  // speed 5, no power-up: one per second
}

TEST_F(GameMgrTest, DistanceGrowsBy1Point6PerSecondWhileTheRunnerIsInvincible) {
    auto role = InstallRunner();
    ASSERT_NE(role, nullptr);
    auto gameMgr = Manager();
    gameMgr->StartGame();
    role->isInvincible = 5;  // no countdown runs: the counter holds
    auto distances = Record(EventConfig::CHANGE_CURRENT_DISTANCE);
    RunFor(1);
    EXPECT_FLOAT_EQ(gameMgr->invincibleSpeed, 1.6f);
    EXPECT_NEAR(gameMgr->dis, 1.6f, 1e-3);
    // The event carries whole units, so 1.6 is announced as 1.
    EXPECT_EQ(distances->back(), 1);

    // The factor is worked out anew in each frame, so one frame after the power-up ends it is back
    // to 1.
    role->isInvincible = 0;
    engine().RunFrame();
    EXPECT_FLOAT_EQ(gameMgr->invincibleSpeed, 1.0f);
}

TEST_F(GameMgrTest, TheDistanceEventCarriesTheTruncatedDistance) {
    auto gameMgr = Manager();
    gameMgr->StartGame();
    gameMgr->speed = 0;
    gameMgr->dis = 12.9f;
    auto distances = Record(EventConfig::CHANGE_CURRENT_DISTANCE);
    engine().RunFrame();
    // Cut off, not rounded: 12.9 is announced as 12. With speed 0 the distance does not grow
    // during the frame.
    EXPECT_EQ(*distances, std::vector<int>{12});

    gameMgr->Stop();
    engine().RunFrame();
    EXPECT_EQ(distances->size(), 1u);  // nothing moves or is announced while stopped
}

TEST_F(GameMgrTest, GameFailEndsTheRunOnceWithTheResult) {
    auto gameMgr = Manager();
    std::vector<ParkourInfo> shown;
    gameMgr->onShowFail = [&](const ParkourInfo& info) { shown.push_back(info); };
    auto coins = Record(EventConfig::CHANGE_CURRENT_GLOD);
    gameMgr->StartGame();
    gameMgr->AddGlod();
    gameMgr->AddGlod();
    gameMgr->dis = 37.99f;

    gameMgr->GameFail();
    gameMgr->GameFail();  // a second hazard in the same frame
    EXPECT_FALSE(gameMgr->isStart);
    // Two hazards in one frame may both call GameFail, but the result must be shown once only.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].type, 0);
    EXPECT_EQ(shown[0].glod, 2);
    // The result cuts the distance off just as the event does, so 37.99 counts as 37.
    EXPECT_EQ(shown[0].distance, 37);
    EXPECT_EQ(*coins, (std::vector<int>{1, 2}));
}

TEST_F(GameMgrTest, RevivalResetsTheRunnerAndTheNextRestartMakesItInvincible) {
    log.ExpectError({"GameMgr: nothing shows the run's result"});  // no result screen here
    auto role = InstallRunner();
    ASSERT_NE(role, nullptr);
    auto gameMgr = Manager();
    int stops = 0;
    parkour::EventMgr::Ins().ReplaceEvent(EventConfig::GAME_STOP, [&] { ++stops; });
    gameMgr->StartGame();
    gameMgr->GameFail();

    gameMgr->ReStart();  // no revival pending: resumes without invincibility
    EXPECT_TRUE(gameMgr->isStart);
    EXPECT_EQ(role->isInvincible, 0);
    gameMgr->GameFail();

    // Revival only prepares the next start: it counts itself, marks the revival as pending and
    // announces the stop, while the run stays ended. ReStart then uses up the mark and gives the
    // runner its invincible seconds.
    gameMgr->Resurrection();
    EXPECT_EQ(gameMgr->resurrectionTimes, 1);
    EXPECT_TRUE(gameMgr->isResurrection);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(gameMgr->isStart);
    gameMgr->ReStart();
    EXPECT_TRUE(gameMgr->isStart);
    EXPECT_FALSE(gameMgr->isResurrection);
    EXPECT_EQ(role->isInvincible, parkour::Role::RESURRECTION_SECONDS);
}

TEST_F(GameMgrTest, BrokenOrMissingLayoutsAreLoggedAndTheRunGoesOn) {
    // The lists of layout 7 have three and eleven entries, that of layout 8 has one, and type 3
    // has no layout at all. The first three fills use type 1 only, so StartGame meets layout 7.
    Table("GameMapConfig", R"([{"id": 7, "type": 1, "map": "0,0,0;1,2,3,4,5,6,7,8,9,0,1;"},
                              {"id": 8, "type": 2, "map": "4;"}])");
    auto gameMgr = Manager();
    gameMgr->StartGame();
    EXPECT_TRUE(log.HasError({"layout 7", "0,0,0;1,2,3,4,5,6,7,8,9,0,1;"}));
    for (const auto& road : gameMgr->roads) EXPECT_TRUE(PlacedOn(*road).empty());

    gameMgr->speed = 0;
    for (int round = 0; round < 2; ++round) {
        // Gate 19 chooses table index 2, which holds type 3. The gate still moves on to 20
        // although nothing could be placed.
        gameMgr->gate = 19;  // this fill uses the empty type 3 table
        gameMgr->roads[3]->GetTransform().SetLocalPosition({25, -2.4f, 0});
        engine().RunFrame();
        EXPECT_TRUE(gameMgr->isStart);
        EXPECT_EQ(gameMgr->gate, 20);
    }
    int typeThreeLines = 0;
    for (const auto& line : log.lines) typeThreeLines += line.text.find("type 3") != std::string::npos;
    EXPECT_EQ(typeThreeLines, 1);  // logged once, not at every recycle
    EXPECT_TRUE(log.HasError({"no layout of type 3"}));
}

TEST_F(GameMgrTest, DumpsShowTheRunTheRoadAndThePools) {
    auto gameMgr = Manager();
    gameMgr->StartGame();
    const auto run = parkour::DumpRun(gameMgr.get());
    EXPECT_EQ(run["gate"], 3);
    EXPECT_EQ(run["isStart"], true);
    EXPECT_EQ(run["speed"], 5.0);
    EXPECT_EQ(parkour::DumpRun(nullptr), nullptr);

    const auto road = parkour::DumpRoad(gameMgr.get());
    ASSERT_EQ(road["segments"].size(), 4u);
    EXPECT_EQ(road["segments"][0]["name"], "road-0");
    EXPECT_TRUE(road["segments"][0]["objects"].empty());
    const auto& object = road["segments"][1]["objects"][0];
    EXPECT_TRUE(object["key"].is_string());
    EXPECT_EQ(object["active"], true);
    EXPECT_EQ(object["position"].size(), 3u);

    // Gives the objects of segment 1 back, so that the pools have something to show. The road dump
    // above was taken earlier and still lists them.
    gameMgr->roads[1]->RemoveToPoll();
    const auto pools = parkour::DumpPools(parkour::PoolMgr::Ins());
    EXPECT_EQ(pools["coin"], 0);
    int idle = 0;
    for (const auto& [key, count] : pools["barrier"].items()) idle += count.get<int>();
    // Each object the segment held must now be idle under its key, so the counts over all keys add
    // up to the number in the earlier dump.
    EXPECT_EQ(idle, static_cast<int>(road["segments"][1]["objects"].size()));
}

}  // namespace
