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

class RunFlowTest : public RunTest {};

TEST_F(RunFlowTest, ARunWithoutInputEndsInOneFailureWithTheTruncatedDistance) {
    auto scene = parkour::LoadRunScene(engine());
    ASSERT_NE(scene, nullptr);
    auto gameMgr = parkour::GameData::Instance().GetGameMgr();
    ASSERT_NE(gameMgr, nullptr);
    ASSERT_EQ(gameMgr->roads.size(), 4u);

    auto runnerObject = parkour::PoolMgr::Ins().CreateRoleFromPoll("M1S0");
    ASSERT_NE(runnerObject, nullptr);
    auto role = runnerObject->GetComponent<parkour::Role>();
    role->actorConfig = parkour::JsonConfig::GameActorConfigs()->at(0);
    parkour::GameData::Instance().SetRole(role);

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

}  // namespace
