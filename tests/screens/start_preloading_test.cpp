// What the start reads ahead while its first screens show: the runner the save has chosen, and,
// in a window, the models of what the road places and the music.

#include <gmock/gmock.h>

#include "data/game_data.h"
#include "engine/model_library.h"
#include "frame/res_cache_mgr.h"
#include "screens/start_preloading.h"
#include "screens/start_scene.h"
#include "screens_fixture.h"

namespace {

class StartPreloadingTest : public screens_testing::ScreensTest {
protected:
    // The templates read name the game's components.
    void SetUp() override { parkour::RegisterGameComponents(engine().GetComponentRegistry()); }
    engine::ModelLibrary& library() { return context().Single<engine::ModelLibrary>(); }
};

TEST_F(StartPreloadingTest, TheRunnerTheSaveChoseIsReadAheadUnderTheKeyTheMainScreenTakes) {
    // The save names a skin by its row (20040), the model by the skin's number in the role (S0).
    WriteSave(R"({"actorId": 4, "skinId": 20040})");
    parkour::GameData::Instance().Save();
    const auto errors = log.ErrorCount();
    parkour::ReadChosenRunnerAhead(engine());
    EXPECT_TRUE(library().Holds("Game/Models/runner_M4S0"));
    EXPECT_EQ(log.ErrorCount(), errors);
}

TEST_F(StartPreloadingTest, ASaveNamingNoKnownRoleHasNothingReadAheadAndNothingLogged) {
    WriteSave(R"({"actorId": 9, "skinId": 20010})");
    parkour::GameData::Instance().Save();
    const auto errors = log.ErrorCount();
    parkour::ReadChosenRunnerAhead(engine());
    EXPECT_FALSE(library().Holds("Game/Models/runner_M1S0"));
    EXPECT_EQ(log.ErrorCount(), errors) << "the main screen says so when it opens";
}

TEST_F(StartPreloadingTest, TheRoadsModelsThenTheMusicAreReadAheadOneADrawingFromTheFifth) {
    const char* road[] = {"Game/Models/jump_barrier", "Game/Models/coin", "Game/Models/car_van",
                          "Game/Models/monster", "Game/Models/power_shield"};
    const int hook = parkour::StartPreloading(context());
    engine().RunFrames(4);
    for (const char* model : road) EXPECT_FALSE(library().Holds(model)) << model;
    engine().RunFrames(20);
    for (const char* model : road) EXPECT_TRUE(library().Holds(model)) << model;
    // Then the music of the main screen and of a run, into the resource cache.
    engine().RunFrames(2);
    EXPECT_TRUE(parkour::ResCacheMgr::Ins().GetCommonAudioClip("Audio/bg1"));
    EXPECT_TRUE(parkour::ResCacheMgr::Ins().GetCommonAudioClip("Audio/bg"));
    engine().RemoveFrameHook(hook);
    EXPECT_EQ(log.ErrorCount(), 0u);
}

}  // namespace
