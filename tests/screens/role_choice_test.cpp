// Choosing the runner a screen shows: the save's role and skin, and role 1 in its base skin
// when the tables or the pool lack what the save names.

#include <gmock/gmock.h>

#include "data/game_data.h"
#include "data/save_data.h"
#include "engine/model_library.h"
#include "engine/scene_object.h"
#include "screens/role_choice.h"
#include "screens/start_preloading.h"
#include "screens/start_scene.h"
#include "screens_fixture.h"

namespace {

using parkour::ChooseRole;
using parkour::RoleChoice;
using parkour::SaveData;

class RoleChoiceTest : public screens_testing::ScreensTest {
protected:
    // The runner's templates name the game's components.
    void SetUp() override { parkour::RegisterGameComponents(engine().GetComponentRegistry()); }
};

TEST_F(RoleChoiceTest, TheSavesRoleAndSkinGiveTheModelKeyAndMissingOnesFallBackToRole1) {
    struct Case {
        int actor, skin;
        const char* key;
        bool logged;
    };
    // Skin 20040 is role 4's base skin (skin_id 0); 40011 is no skin at all.
    for (const Case& c : {Case{1, 20010, "M1S0", false}, Case{4, 20040, "M4S0", false}, Case{9, 20010, "M1S0", true},
                          Case{4, 40011, "M1S0", true}}) {
        SCOPED_TRACE(c.key);
        SaveData save;
        save.actorId = c.actor;
        save.skinId = c.skin;
        const auto errors = log.ErrorCount();
        const RoleChoice choice = ChooseRole(save, "Test", engine().GetLog());
        EXPECT_EQ(choice.key, c.key);
        EXPECT_EQ(choice.actor.id, c.logged ? 1 : c.actor);
        EXPECT_EQ(log.ErrorCount() > errors, c.logged);
        if (c.logged) {
            EXPECT_TRUE(log.HasError({"Test: the save names role", "which the tables lack"}));
        }
    }
}

TEST_F(RoleChoiceTest, APoolWithoutTheModelGivesRole1sBaseModelAndLogsIt) {
    auto base = engine().CreateObject("M1S0");
    std::vector<std::string> asked;
    auto take = [&](const std::string& key) -> std::shared_ptr<engine::SceneObject> {
        asked.push_back(key);
        return key == "M1S0" ? base : nullptr;
    };
    SaveData save;
    save.actorId = 4;
    save.skinId = 20040;
    RoleChoice choice = ChooseRole(save, "Test", engine().GetLog());
    EXPECT_EQ(parkour::TakeRoleModel(choice, take, "Test", engine().GetLog()), base);
    EXPECT_THAT(asked, testing::ElementsAre("M4S0", "M1S0"));
    EXPECT_EQ(choice.actor.id, 1);
    EXPECT_TRUE(log.HasError({"Test", "no model M4S0"}));

    // Without even that one there is nothing to show, and nothing is asked twice.
    asked.clear();
    base->Destroy();
    base = nullptr;
    EXPECT_EQ(parkour::TakeRoleModel(choice, take, "Test", engine().GetLog()), nullptr);
    EXPECT_THAT(asked, testing::ElementsAre("M1S0"));
}

TEST_F(RoleChoiceTest, TheRunnerTheSaveChoseIsReadAheadUnderTheKeyTheMainScreenTakes) {
    auto& library = context().Single<engine::ModelLibrary>();
    // The save names a skin by its row (20040), the model by the skin's number in the role (S0).
    WriteSave(R"({"actorId": 4, "skinId": 20040})");
    parkour::GameData::Instance().Save();
    const auto errors = log.ErrorCount();
    parkour::ReadChosenRunnerAhead(engine());
    EXPECT_TRUE(library.Holds("Game/Models/runner_M4S0"));
    EXPECT_EQ(log.ErrorCount(), errors);
}

TEST_F(RoleChoiceTest, ASaveNamingNoKnownRoleHasNothingReadAheadAndNothingLogged) {
    auto& library = context().Single<engine::ModelLibrary>();
    WriteSave(R"({"actorId": 9, "skinId": 20010})");
    parkour::GameData::Instance().Save();
    const auto errors = log.ErrorCount();
    parkour::ReadChosenRunnerAhead(engine());
    EXPECT_FALSE(library.Holds("Game/Models/runner_M1S0"));
    EXPECT_EQ(log.ErrorCount(), errors) << "the main screen says so when it opens";
}

}  // namespace
