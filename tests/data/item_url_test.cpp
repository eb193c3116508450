// Reward-item strings and resource paths.

#include <gmock/gmock.h>

#include "data/item_util.h"
#include "data/url_util.h"
#include "engine_fixture.h"

namespace parkour {
namespace {

// Pins down how reward strings become items and how resource names become paths. A semicolon
// separates items and a comma separates type, id and num; GetTinyItem reads one item,
// GetTinyItmeList a whole string. The item tests use the engine fixture because rejected fields
// show up in the log it records, while the path test runs without an engine.
class ItemUtilTest : public testing_support::EngineTest {};

TEST_F(ItemUtilTest, AListSkipsEmptyAndShortPiecesAndKeepsOrder) {
    auto items = ItemUtil::GetTinyItmeList("1,2,3;4,5,6");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].type, 1);
    EXPECT_EQ(items[0].id, 2);
    EXPECT_EQ(items[0].num, 3);
    EXPECT_EQ(items[1].type, 4);
    EXPECT_EQ(items[1].id, 5);
    EXPECT_EQ(items[1].num, 6);

    // The empty piece between the semicolons and the one-field piece "x" both drop out, which
    // leaves one item.
    EXPECT_EQ(ItemUtil::GetTinyItmeList("1,2,3;;x").size(), 1u);
    EXPECT_TRUE(ItemUtil::GetTinyItmeList("").empty());
}

TEST_F(ItemUtilTest, FieldsAreDecimalIntsAndOnlyTheFirstThreeCount) {
    EXPECT_FALSE(ItemUtil::GetTinyItem("1,2"));
    // Blanks around a number and a leading plus sign are accepted. The fourth field is never
    // parsed, so "junk" neither spoils the item nor logs an error.
    auto item = ItemUtil::GetTinyItem(" 7 ,-2,+3,junk");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->type, 7);
    EXPECT_EQ(item->id, -2);
    EXPECT_EQ(item->num, 3);
    EXPECT_EQ(log.ErrorCount(), 0u);
}

TEST_F(ItemUtilTest, AFieldThatIsNotADecimalIntYieldsNothingAndIsLogged) {
    // In order: a letter, an empty field, a fraction, a number beyond 32 bits and a double sign.
    for (const char* text : {"1,x,3", "1,2,", "1,2,3.5", "99999999999,1,1", "1,+-2,3"}) {
        EXPECT_FALSE(ItemUtil::GetTinyItem(text)) << text;
        EXPECT_TRUE(log.HasError({"reward item", text})) << text;
    }
    auto items = ItemUtil::GetTinyItmeList("1,2,3;4,x,6;7,8,9");
    ASSERT_EQ(items.size(), 2u) << "a bad item does not cost the others";
    EXPECT_TRUE(log.HasError({"reward item '4,x,6'"}));
    // The item after the bad one moves up, so index 1 holds 7,8,9.
    EXPECT_EQ(items[1].type, 7);
}

TEST(UrlUtilTest, EachPathIsItsPrefixFollowedByTheName) {
    const std::pair<std::string, std::string> cases[] = {
        {UrlUtil::GetFxSpineUrl("a"), "Game/Spine/Moudle/a"},
        {UrlUtil::GetGFXUrl("buff_chijinbi"), "Game/Fx/Pre/buff_chijinbi"},
        {UrlUtil::GetGameBGUrl("p1"), "Game/Bg/p1"},
        {UrlUtil::GetPrefabUrl("Main"), "Game/GamePrefabs/Main"},
        {UrlUtil::GetPrefabsURL("ob4"), "Game/Scene1/Prefabs/ob4"},
        {UrlUtil::GetRolebUrl("M1S0"), "Game/Role/M1S0"},
        {UrlUtil::GetAudioUrl("bg1"), "Audio/bg1"},
        {UrlUtil::GetRoleIconUrl(3), "Game/Icon/Role/3"},
        {UrlUtil::GetSkinIconUrl(20010), "Game/Icon/Skin/20010"},
    };
    for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

}  // namespace
}  // namespace parkour
