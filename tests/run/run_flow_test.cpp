// A whole run with the game's own content: the run scene, the real tables and templates, a
// runner from the pools and no input, from StartGame to the failure.
#include <gtest/gtest.h>

#include "data/json_config.h"
#include "engine/camera.h"
#include "run/role.h"
#include "run/run_scene.h"
#include "run_fixture.h"

namespace {

using run_testing::RunTest;

class RunFlowTest : public RunTest {
protected:
    std::shared_ptr<parkour::GameMgr> gameMgr;
    std::shared_ptr<parkour::Role> role;

    /// The run scene with the runner of role 1 installed, as the run screen does it.
    void SetUp() override {
        ASSERT_NE(parkour::LoadRunScene(engine()), nullptr);
        gameMgr = parkour::GameData::Instance().GetGameMgr();
        ASSERT_NE(gameMgr, nullptr);
        ASSERT_EQ(gameMgr->roads.size(), 4u);
        auto runnerObject = parkour::PoolMgr::Ins().CreateRoleFromPoll("M1S0");
        ASSERT_NE(runnerObject, nullptr);
        role = runnerObject->GetComponent<parkour::Role>();
        role->actorConfig = parkour::JsonConfig::GameActorConfigs()->at(0);
        parkour::GameData::Instance().SetRole(role);
    }
};

TEST_F(RunFlowTest, ARunWithoutInputEndsInOneFailureWithTheTruncatedDistance) {
    std::vector<parkour::ParkourInfo> shown;
    gameMgr->onShowFail = [&](const parkour::ParkourInfo& info) { shown.push_back(info); };
    gameMgr->StartGame();
    engine().RunFrames(2);
    EXPECT_TRUE(gameMgr->isStart);

    const double limit = engine().GetClock().Time() + 120;
    while (gameMgr->isStart && engine().GetClock().Time() < limit) engine().RunFrame();
    ASSERT_FALSE(gameMgr->isStart) << "no hazard met in 120 s";
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].type, 0);
    EXPECT_EQ(shown[0].distance, static_cast<int>(gameMgr->dis));
    EXPECT_GT(shown[0].distance, 0);
    EXPECT_EQ(shown[0].glod, gameMgr->glod);
    EXPECT_TRUE(log.HasError({"  GameFail"}));

    // The road stands still after the failure.
    const float x = gameMgr->roads[0]->GetTransform().LocalPosition().x;
    engine().RunFrames(10);
    EXPECT_EQ(gameMgr->roads[0]->GetTransform().LocalPosition().x, x);
    EXPECT_EQ(shown.size(), 1u);
}

struct HazardCase {
    int code;
    bool jump;
    bool survives;
};

TEST_F(RunFlowTest, AJumpClearsABarrierButNotACar) {
    const HazardCase cases[] = {{1, true, true}, {1, false, false}, {3, true, false}, {8, false, false}};
    log.ExpectError({"GameMgr: nothing shows the run's result"});  // no result screen here
    for (const auto& c : cases) {
        gameMgr->StartGame();
        for (const auto& road : gameMgr->roads) road->RemoveToPoll();
        // Alone in the centre lane of the next segment.
        const auto layout = Layout(OneCell(1, 0, c.code));
        gameMgr->roads[1]->CreateBarrier({&layout, 1}, false);
        std::shared_ptr<engine::SceneObject> hazard;
        for (const auto& [key, list] : gameMgr->roads[1]->barrierPool) {
            if (!list.empty()) hazard = list.front();
        }
        ASSERT_NE(hazard, nullptr) << "code " << c.code;
        bool jumped = false;
        for (int frame = 0; frame < 60 * 6 && gameMgr->isStart; ++frame) {
            const float gap = role->GetTransform().Position().x - hazard->GetTransform().Position().x;
            // Timed so that the runner is at the top of its jump as the hazard passes under it.
            if (c.jump && !jumped && gap <= 2.2f) {
                role->RoleJump();
                jumped = true;
            }
            engine().RunFrame();
        }
        EXPECT_EQ(gameMgr->isStart, c.survives) << "code " << c.code << (c.jump ? " with" : " without") << " a jump";
        EXPECT_EQ(jumped, c.jump) << "code " << c.code;
        engine().RunFrames(60);  // the jump and the pop-up's state settle before the next case
    }
}

}  // namespace
