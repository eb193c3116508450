/*
 * Checks how texts are looked up by key, filled in, counted and switched between languages. The
 * fixture writes small Chinese and English catalogues as JSON files; a key is the file's name, a
 * dot and the name inside it. A lookup tries the chosen language, then Chinese, then shows the key
 * itself, and the log records what was missing. Shown fields keep their key, so changing the
 * language changes them too.
 */
#include <gmock/gmock.h>

#include "engine/resources.h"
#include "ui/button.h"
#include "ui/text_catalogue.h"
#include "ui/widgets.h"
#include "ui_fixture.h"

namespace {

using testing_support::TempDir;
using testing_support::UiTest;
using ui::TextCatalogue;

class TextCatalogueTest : public UiTest {
public:
    // The two languages differ on purpose: "only" exists in Chinese alone, and "lives" is a plain
    // text there but has separate forms in English. The lookup tests depend on both differences.
    void SetUp() override {
        UiTest::SetUp();
        assets.Write("Game/Lang/zh/main.json", R"({"start": "开始游戏", "best": "最佳成绩：{n}米",
            "lives": "剩余可复活数：{n}", "only": "只有中文"})");
        assets.Write("Game/Lang/zh/shop.json", R"({"unlock": "{name}解锁成功"})");
        assets.Write("Game/Lang/en/main.json", R"({"start": "Play", "best": "Best: {n} m",
            "lives": {"one": "{n} revive left", "other": "{n} revives left"}})");
        assets.Write("Game/Lang/en/shop.json", R"({"unlock": "{name} unlocked!"})");
    }
    TextCatalogue& texts() { return context().Single<TextCatalogue>(); }
};

TEST_F(TextCatalogueTest, EachFileIsAGroupOfKeysWithPlaceholdersAndNumberForms) {
    EXPECT_EQ(texts().Language(), "zh") << "the fallback until a language is chosen";
    EXPECT_EQ(texts().Text("main.start"), "开始游戏");
    EXPECT_EQ(texts().Count("main.lives", 1), "剩余可复活数：1") << "Chinese has one form";
    EXPECT_EQ(texts().Text("shop.unlock", {{"name", "阿杰"}}), "阿杰解锁成功");
    ASSERT_TRUE(texts().SetLanguage("en"));
    struct Case {
        long long count;
        const char* text;
    };
    // Only 1 takes the "one" form; 0, 2 and -1 all take "other", so the sign is not dropped before
    // the form is chosen.
    for (const Case& c : {Case{0, "0 revives left"}, Case{1, "1 revive left"}, Case{2, "2 revives left"},
                          Case{-1, "-1 revives left"}}) {
        EXPECT_EQ(texts().Count("main.lives", c.count), c.text);
    }
    EXPECT_EQ(texts().Count("main.best", 1), "Best: 1 m") << "a plain text takes a count as {n}";
    // An argument that the text does not mention is ignored and is no error.
    EXPECT_EQ(texts().Text("shop.unlock", {{"name", "Jay"}, {"unused", "x"}}), "Jay unlocked!");
    // The text is passed over once: {a} becomes "{b}", the {b} after it has no value and stays,
    // and the brace that is never closed is kept as it is.
    EXPECT_EQ(TextCatalogue::Fill("{a} {b} {", {{"a", "{b}"}}), "{b} {b} {") << "values are not filled again";
}

TEST_F(TextCatalogueTest, AMissingTextShowsTheChineseOneAndIsLoggedOnce) {
    ASSERT_TRUE(texts().SetLanguage("en"));
    EXPECT_EQ(texts().Text("main.only"), "只有中文");
    EXPECT_EQ(texts().Text("main.only"), "只有中文");
    EXPECT_EQ(texts().Text("main.nowhere"), "main.nowhere") << "no language has it: the key itself";
    EXPECT_TRUE(log.HasError({"no text \"main.only\" in the language en", "showing the zh text"}));
    EXPECT_TRUE(log.HasError({"no text \"main.nowhere\"", "showing the key"}));
    // Three lookups failed, two of them for main.only, which makes one line for each of the two
    // keys.
    EXPECT_EQ(log.ErrorCount(), 2u) << "one line a key, however often it is shown";
}

TEST_F(TextCatalogueTest, BadFilesAndUnknownLanguagesAreRefusedWithOneLine) {
    // Neither file can be used: a number is not a text, and a set of forms without "other" would
    // leave most counts with nothing to show. Choosing the language still succeeds with its
    // remaining files.
    assets.Write("Game/Lang/en/broken.json", R"({"title": 3})");
    assets.Write("Game/Lang/en/forms.json", R"({"few": {"one": "a"}})");
    ASSERT_TRUE(texts().SetLanguage("en"));
    EXPECT_EQ(texts().Text("main.start"), "Play") << "the other files of the language stand";
    EXPECT_TRUE(log.HasError({"text catalogue Game/Lang/en/broken is malformed", "/title"}));
    EXPECT_TRUE(log.HasError({"text catalogue Game/Lang/en/forms is malformed", "\"other\" form"}));

    // A refused choice must leave the current language in force, so it is read again after each
    // attempt.
    for (const char* language : {"fr", "../zh", ""}) {
        EXPECT_FALSE(texts().SetLanguage(language)) << language;
        EXPECT_EQ(texts().Language(), "en");
    }
    EXPECT_TRUE(log.HasError({"no texts for the language \"fr\"", "stays en"}));
    EXPECT_TRUE(log.HasError({"no texts for the language \"../zh\""}));
    EXPECT_TRUE(log.HasError({"no texts for the language \"\""}));
}

TEST_F(TextCatalogueTest, ShownTextsFollowTheLanguageAndPlainOnesStay) {
    // An @ followed by a key makes a text follow the catalogue, in text fields and in button
    // titles alike.
    AddPackage("Game/UI/Home", R"({"id": "home0001", "name": "Home", "components": {"Home": {"children": [
        {"type": "text", "name": "title", "text": "@main.start"},
        {"type": "text", "name": "plain", "text": "@"},
        {"type": "button", "name": "go", "title": "@main.start", "children": [{"type": "text", "name": "title"}]}
    ]}}})");
    auto home = packages().CreateObject("Home", "Home");
    auto* title = home->GetChildAs<ui::TextField>("title");
    auto* go = home->GetChildAs<ui::Button>("go");
    ui::TextField counted;
    // The last value is the count, so this field follows both the language and the number form. It
    // belongs to no component and is still updated.
    counted.SetText(ui::LocalText{"main.lives", {}, 3});
    EXPECT_EQ(title->Text(), "开始游戏");
    EXPECT_EQ(go->Title(), "开始游戏");
    EXPECT_EQ(home->GetChildAs<ui::TextField>("plain")->Text(), "@") << "a lone @ is a text";
    EXPECT_EQ(counted.Text(), "剩余可复活数：3");

    ASSERT_TRUE(texts().SetLanguage("en"));
    EXPECT_EQ(title->Text(), "Play");
    EXPECT_EQ(go->Title(), "Play");
    EXPECT_EQ(counted.Text(), "3 revives left");
    // Setting a plain text cuts the tie to main.start; otherwise the next change of language would
    // overwrite the 9.
    title->SetText("9");
    ASSERT_TRUE(texts().SetLanguage("zh"));
    EXPECT_EQ(title->Text(), "9") << "a plain text set later stays as it is";
    EXPECT_EQ(counted.Text(), "剩余可复活数：3");
}

TEST_F(TextCatalogueTest, ResourceFoldersListEveryRootOnceTheFirstRootWinning) {
    TempDir overlay;
    overlay.Write("Game/Lang/en/main.json", R"({"start": "Go!"})");
    overlay.Write("Game/Lang/en/extra.json", R"({"new": "New"})");
    overlay.Write("Game/Lang/en/notes.txt", "not a catalogue");
    // The overlay comes first and so wins for main.json. The original folder still supplies
    // shop.json and all the Chinese files.
    engine().GetResources().SetRoots({overlay.Path(), assets.Path()});
    // Names come back sorted and without extension. main is listed once although both roots have
    // it, and notes.txt is left out by its extension.
    EXPECT_THAT(engine().GetResources().List("Game/Lang/en", engine::Resources::kJsonExtensions),
                testing::ElementsAre("Game/Lang/en/extra", "Game/Lang/en/main", "Game/Lang/en/shop"));
    // A path that climbs out of the roots lists nothing.
    EXPECT_THAT(engine().GetResources().List("../Game", engine::Resources::kJsonExtensions), testing::IsEmpty());
    ASSERT_TRUE(texts().SetLanguage("en"));
    EXPECT_EQ(texts().Text("main.start"), "Go!");
    EXPECT_EQ(texts().Text("extra.new"), "New");
    // The overlay's main.json has no "lives", and the English one in the second root is not
    // consulted, so the lookup goes on to the Chinese text.
    EXPECT_EQ(texts().Count("main.lives", 2), "剩余可复活数：2") << "a root's file replaces its namesake whole";
    EXPECT_TRUE(log.HasError({"no text \"main.lives\" in the language en"}));
}

}  // namespace
