// Choosing the runner a screen shows: the save's role and skin, and role 1 in its base skin
// when the tables or the pool lack what the save names.

#include <gmock/gmock.h>

#include "data/save_data.h"
#include "engine/scene_object.h"
#include "screens/role_choice.h"
#include "screens_fixture.h"

namespace {

using parkour::ChooseRole;
using parkour::RoleChoice;
using parkour::SaveData;

class RoleChoiceTest : public screens_testing::ScreensTest {};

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

}  // namespace
