/*
 * Tests how resources are found across an ordered list of root folders. A fixture fills two
 * temporary folders and hands them to the engine's resource loader; the tests then ask by relative
 * path and compare the text, JSON value, resolved path or logged errors. Some tests count log
 * errors exactly, so a stray extra error fails them.
 */
#include <gmock/gmock.h>

#include "engine_fixture.h"
#include "temp_dir.h"

namespace {

using testing_support::EngineTest;
using testing_support::TempDir;

class ResourcesTest : public EngineTest {
protected:
    TempDir overlay;
    TempDir base;
    engine::Resources& resources() { return engine().GetResources(); }

    void SetUp() override {
        base.Write("Game/JsonConfig/Table.json", R"({"from":"base"})");
        base.Write("Game/Text/Only.txt", "base text");
        overlay.Write("Game/JsonConfig/Table.json", R"({"from":"overlay"})");
        // Order sets priority: Table comes from the overlay, while Only, present in base alone,
        // falls through to it.
        resources().SetRoots({overlay.Path(), base.Path()});
    }
};

TEST_F(ResourcesTest, EarlierRootsOverlayLaterOnesFileByFile) {
    EXPECT_EQ(resources().LoadJson("Game/JsonConfig/Table")->at("from"), "overlay");
    EXPECT_EQ(resources().LoadText("Game/Text/Only"), "base text");
    // Table must change at once, although its overlay version has already been loaded.
    resources().AddRootFront(base.Path());
    EXPECT_EQ(resources().LoadJson("Game/JsonConfig/Table")->at("from"), "base");
}

TEST_F(ResourcesTest, MissingAndMalformedResourcesAreLoggedWithTheirPath) {
    base.Write("Game/JsonConfig/Broken.json", R"({"enity": [1, 2)");
    EXPECT_FALSE(resources().LoadJson("Game/JsonConfig/Missing"));
    EXPECT_TRUE(log.HasError({"not found", "Game/JsonConfig/Missing"}));
    EXPECT_FALSE(resources().LoadJson("Game/JsonConfig/Broken"));
    EXPECT_TRUE(log.HasError({"not valid JSON", "Game/JsonConfig/Broken"}));
    EXPECT_EQ(log.ErrorCount(), 2u);
}

TEST_F(ResourcesTest, PathsThatCouldLeaveTheirRootAreRefused) {
    overlay.Write("inside.txt", "ok");
    // This file really exists beside the root, so a failed load means refusal rather than a
    // missing file.
    base.Write("../outside.txt", "secret");
    for (const char* path : {"../outside", "/etc/passwd", "Game/../../outside", "Game//Text/Only", "", "./inside",
                             "Game\\Text\\Only"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(engine::Resources::IsSafePath(path));
        EXPECT_FALSE(resources().LoadText(path));
    }
    EXPECT_TRUE(log.HasError({"refused", "../outside"}));
    EXPECT_TRUE(log.HasError({"resource path refused"}));
    // Seven paths, one LoadText each: IsSafePath itself must log nothing.
    EXPECT_EQ(log.ErrorCount(), 7u) << "one line for each";
    EXPECT_EQ(resources().LoadText("inside"), "ok");
}

TEST_F(ResourcesTest, APathMayAlsoNameItsExtension) {
    EXPECT_EQ(resources().LoadText("Game/Text/Only.txt"), "base text");
    EXPECT_EQ(resources().Resolve("Game/JsonConfig/Table", engine::Resources::kJsonExtensions),
              overlay.Path() / "Game/JsonConfig/Table.json");
}

}  // namespace
