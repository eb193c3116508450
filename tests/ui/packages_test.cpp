#include <gmock/gmock.h>

#include "ui/button.h"
#include "ui/virtual_list.h"
#include "ui/widgets.h"
#include "ui_fixture.h"

namespace {

using testing_support::kMainPackage;
using testing_support::UiTest;
using ui::Button;
using ui::TextField;
using ui::UiComponent;

using PackagesTest = UiTest;

TEST_F(PackagesTest, BuildsAComponentTreeWithItsChildrenControllersAndItems) {
    const auto* package = AddPackage("Game/UI/Main", kMainPackage);
    ASSERT_NE(package, nullptr);
    // The second call gets the same pointer back, so callers may add a package without checking
    // whether it is already there.
    EXPECT_EQ(packages().AddPackage("Game/UI/Main"), package) << "adding twice changes nothing";

    auto main = packages().CreateObject("Main", "Main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->Size(), glm::vec2(720, 1280));
    EXPECT_EQ(main->GetChildAs<TextField>("n4")->Text(), "0");
    EXPECT_EQ(main->GetChildAs<Button>("n5")->Title(), "开始");
    EXPECT_EQ(main->GetChild("n8")->Kind(), "list");
    auto* row = main->GetChildAs<UiComponent>("n10");
    ASSERT_NE(row, nullptr) << "a component built from another one";
    EXPECT_EQ(row->Position().y, 1100);
    EXPECT_EQ(row->Size(), glm::vec2(600, 100));
    EXPECT_EQ(row->GetChildAs<Button>("n2")->Title(), "Go");
    EXPECT_EQ(main->GetChild("missing"), nullptr);

    EXPECT_EQ(packages().PicturePath("ui://wysj43rpbqfx7"), "Game/UI/Main/coin");
    EXPECT_EQ(packages().PicturePath("Game/Icons/role1"), "Game/Icons/role1");
    EXPECT_EQ(packages().CreateObjectFromUrl("ui://wysj43rprow01")->Kind(), "component");
    // An unknown item, component or package yields null instead of an empty object, so callers
    // have to check the result.
    EXPECT_EQ(packages().CreateObjectFromUrl("ui://wysj43rpnone"), nullptr);
    EXPECT_EQ(packages().CreateObject("Main", "Nothing"), nullptr);
    EXPECT_EQ(packages().CreateObject("Other", "Main"), nullptr);

    // Changing the text in the second tree must not show in the first, although both come from the
    // same description.
    auto second = packages().CreateObject("Main", "Main");
    second->GetChildAs<TextField>("n4")->SetText("9");
    EXPECT_EQ(main->GetChildAs<TextField>("n4")->Text(), "0") << "each object is its own tree";
}

TEST_F(PackagesTest, PageRulesSwitchChildrenWithTheController) {
    AddPackage("Game/UI/Main", kMainPackage);
    auto main = packages().CreateObject("Main", "Main");
    auto* c1 = main->GetController("c1");
    ASSERT_NE(c1, nullptr);
    int changes = 0;
    // Subscribed after the build, so only the selections made below are counted.
    c1->OnChanged().Add([&] { ++changes; });
    struct Case {
        int page;
        bool textVisible;
        bool loaderVisible;
    };
    // Page 0 is already selected on a fresh object, so the first case causes no notification and
    // only the moves to 1 and 2 add up to the two expected. The text shows on pages 0 and 2, the
    // loader on page 1 alone.
    for (const Case& c : {Case{0, true, false}, Case{1, false, true}, Case{2, true, false}}) {
        c1->SetSelectedIndex(c.page);
        SCOPED_TRACE(c.page);
        EXPECT_EQ(c1->SelectedIndex(), c.page);
        EXPECT_EQ(main->GetChild("n4")->Visible(), c.textVisible);
        EXPECT_EQ(main->GetChild("n9")->Visible(), c.loaderVisible);
    }
    EXPECT_EQ(changes, 2) << "selecting the page already shown notifies nobody";
    c1->SetSelectedIndex(7);
    EXPECT_EQ(c1->SelectedIndex(), 2) << "out of range is ignored";
    // Pages can also be chosen by name, and "loading" is the one at index 1.
    c1->SetSelectedPage("loading");
    EXPECT_EQ(c1->SelectedIndex(), 1);
}

TEST_F(PackagesTest, AMalformedPackageIsLoggedWithItsPathAndAddsNothing) {
    struct Case {
        const char* name;
        std::string json;
        // A piece of text the log line must contain: the place in the document, the faulty name or
        // the parser's complaint.
        const char* detail;
    };
    // The rows go from text that does not parse, through values of the wrong kind, to documents
    // whose members are well formed but do not fit together, such as a page rule for the
    // undeclared controller "c9". The three-letter id is refused because the id has a fixed
    // length, which is what lets an address be split without a separator.
    const Case cases[] = {
        {"not json", "{ \"id\": ", "not valid JSON"},
        {"short id", R"({"id": "abc", "name": "P", "components": {}})", "/id"},
        {"unknown type", R"({"id": "abcdefgh", "name": "P", "components": {"C": {"children": [{"type": "dial"}]}}})",
         "unknown type"},
        {"wrong kind of value", R"({"id": "abcdefgh", "name": "P", "components": {"C": {"width": "wide"}}})",
         "/components/C/width"},
        {"rule on a missing controller",
         R"({"id": "abcdefgh", "name": "P", "components": {"C": {"children": [{"type": "text", "pages": {"c9": [0]}}]}}})",
         "c9"},
        {"list without item", R"({"id": "abcdefgh", "name": "P", "components": {"C": {"children": [{"type": "list"}]}}})",
         "item"},
        {"type not a string", R"({"id": "abcdefgh", "name": "P", "components": {"C": {"type": 72}}})", "type"},
        {"bad colour", R"({"id": "abcdefgh", "name": "P", "components": {"C": {"children": [{"type": "shape", "fill": "red"}]}}})",
         "colour"},
        // Members that building would throw on: refused when the file is read.
        {"font size in words", R"({"id": "abcdefgh", "name": "P", "components": {"C": {"children": [{"type": "text", "fontSize": "big"}]}}})",
         "/children/0/fontSize"},
        {"title not a string", R"({"id": "abcdefgh", "name": "P", "components": {"C": {"children": [{"type": "button", "title": 5}]}}})",
         "/children/0/title"},
        {"ellipse not a bool", R"({"id": "abcdefgh", "name": "P", "components": {"C": {"children": [{"type": "shape", "ellipse": "yes"}]}}})",
         "/children/0/ellipse"},
        {"line gap in words", R"({"id": "abcdefgh", "name": "P", "components": {"C": {"children": [{"type": "list", "item": "C", "lineGap": "wide"}]}}})",
         "/children/0/lineGap"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        // All rows reuse one path, so a refusal must not be remembered: the next row has to be
        // read afresh to log a line of its own.
        EXPECT_EQ(AddPackage("Game/UI/Broken", c.json), nullptr);
        EXPECT_EQ(log.ErrorCount(), 1u);
        EXPECT_TRUE(log.HasError({"Game/UI/Broken", c.detail})) << "the line names the file and the fault";
        // All the rows that parse far enough to have a name use "P", so a package registered
        // before its fault was found would turn up here.
        EXPECT_EQ(packages().FindByName("P"), nullptr);
    }
    log.Clear();
    // No file was written for this path, and a file that is absent is treated like a broken one:
    // null, and a line with the path.
    EXPECT_EQ(packages().AddPackage("Game/UI/Missing"), nullptr);
    EXPECT_TRUE(log.HasError({"Game/UI/Missing"}));
}

TEST_F(PackagesTest, NodesWithoutTheirOptionalMembersTakeTheDefaults) {
    // None of these nodes has a name, a size or a picture, so building them must not depend on any
    // of those members.
    AddPackage("Game/UI/Bare", R"({"id": "bare0000", "name": "Bare", "components": {"C": {"children": [
        {"type": "loader"}, {"type": "text"}, {"type": "shape"}, {"type": "image"}, {"type": "button"}]}}})");
    auto bare = packages().CreateObject("Bare", "C");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->NumChildren(), 5);
    // Children keep the order of the JSON array, so index 1 is the text node.
    EXPECT_EQ(bare->GetChildAt(1)->Kind(), "text");
}

// Each "A" needs another "A" inside it, so building would never finish by itself. A limit on depth
// ends it with null and a log line instead of exhausting the stack.
TEST_F(PackagesTest, AComponentThatIncludesItselfIsRefusedWhenBuilt) {
    AddPackage("Game/UI/Loop", R"({"id": "loop0000", "name": "Loop", "components": {
        "A": {"children": [{"type": "component", "name": "b", "src": "A"}]}}})");
    EXPECT_EQ(packages().CreateObject("Loop", "A"), nullptr);
    EXPECT_TRUE(log.HasError({"nest too deep"}));
}

}  // namespace

// A picture is given up only when every package that shows it has been retired. Both direct paths
// and items of other packages count as showing, wherever the node sits in the tree.
TEST_F(PackagesTest, RetiringAPackageGivesUpOnlyThePicturesNoOtherPackageShows) {
    // The splash shows its own picture, one item of another package, one path of its own and
    // one path the main screen also shows; the main screen shows its coin and that path.
    AddPackage("Game/UI/Main", R"({"id": "mainpkg0", "name": "Main",
        "items": {"coin": {"kind": "image", "file": "Game/UI/Main/coin"}},
        "components": {"Main": {"width": 720, "height": 1280, "children": [
            {"type": "image", "name": "c", "url": "ui://mainpkg0coin"},
            {"type": "image", "name": "p", "url": "Game/UI/Common/plate"}]}}})");
    AddPackage("Game/UI/Splash", R"({"id": "splash00", "name": "Splash",
        "items": {"bg": {"kind": "image", "file": "Game/UI/Splash/bg"}},
        "components": {"Splash": {"width": 720, "height": 1280, "children": [
            {"type": "image", "name": "b", "url": "ui://splash00bg"},
            {"type": "image", "name": "c", "url": "ui://mainpkg0coin"},
            {"type": "button", "name": "go", "icon": "Game/UI/Splash/arrow"},
            {"type": "component", "name": "row", "width": 720, "height": 100, "children": [
                {"type": "image", "name": "p", "url": "Game/UI/Common/plate"}]}]}}})");
    EXPECT_EQ(packages().Retired(), 0u);
    EXPECT_TRUE(packages().PicturesOnlyRetiredShow().empty());

    packages().Retire("Game/UI/Nothing");
    EXPECT_EQ(packages().Retired(), 0u) << "a package never added is not retired";
    packages().Retire("Game/UI/Splash");
    EXPECT_EQ(packages().Retired(), 1u);
    // The coin and the plate stay because Main shows them too. The arrow counts although it is a
    // button's icon, and the plate is recognised as shared although Splash has it nested inside a
    // row.
    EXPECT_THAT(packages().PicturesOnlyRetiredShow(),
                testing::UnorderedElementsAre("Game/UI/Splash/bg", "Game/UI/Splash/arrow"));
    EXPECT_NE(packages().CreateObject("Splash", "Splash"), nullptr) << "a retired package is still built";

    packages().Retire("Game/UI/Main");
    // With both packages retired nothing holds a picture back: background, arrow, coin and plate
    // make 4, the plate counted once although both show it.
    EXPECT_EQ(packages().PicturesOnlyRetiredShow().size(), 4u);
}

// Sizes are worked out from the package descriptions alone, as no object is built here. A single
// use without a stated size makes a picture's largest size unknown, whatever its other uses say.
TEST_F(PackagesTest, ThePicturesLargestDrawnSizeIsTakenAcrossPackagesAndScales) {
    AddPackage("Game/UI/Main", R"({"id": "mainpkg0", "name": "Main",
        "items": {"coin": {"kind": "image", "file": "Game/UI/Main/coin"},
                  "unused": {"kind": "image", "file": "Game/UI/Main/unused"}},
        "components": {"Main": {"width": 720, "height": 1280, "children": [
            {"type": "image", "name": "a", "width": 40, "height": 30, "url": "ui://mainpkg0coin"},
            {"type": "image", "name": "p", "width": 300, "height": 100, "url": "Game/UI/Common/plate"},
            {"type": "image", "name": "free", "url": "Game/UI/Main/free"},
            {"type": "button", "name": "go", "width": 200, "height": 80, "icon": "Game/UI/Main/arrow"}]}}})");
    // The row's scale of 2 by 1.5 applies to its children: the plate becomes 320 by 75, wider than
    // the 300 by 100 in Main but less tall. The coin is 20 by 60 here and 40 by 30 in Main, so its
    // result of 40 by 60 is the size of neither node.
    AddPackage("Game/UI/Shop", R"({"id": "shoppkg0", "name": "Shop",
        "components": {"Shop": {"width": 720, "height": 1280, "children": [
            {"type": "image", "name": "b", "width": 20, "height": 60, "url": "ui://mainpkg0coin"},
            {"type": "component", "name": "row", "width": 720, "height": 100, "scale": [2, 1.5], "children": [
                {"type": "image", "name": "p", "width": 160, "height": 50, "url": "Game/UI/Common/plate"},
                {"type": "image", "name": "f", "width": 10, "height": 10, "url": "Game/UI/Main/free"}]}]}}})");
    const auto sizes = packages().LargestDrawnSizes();
    // The largest width and height apart, each scaled by its nodes' scales.
    EXPECT_EQ(sizes.at("Game/UI/Main/coin"), glm::vec2(40, 60));
    EXPECT_EQ(sizes.at("Game/UI/Common/plate"), glm::vec2(320, 100)) << "160 wide at twice its width";
    // Shown once without a size of its own, a button's icon, an item no node shows: not known.
    for (const char* unknown : {"Game/UI/Main/free", "Game/UI/Main/arrow", "Game/UI/Main/unused"}) {
        EXPECT_FALSE(sizes.contains(unknown)) << unknown;
    }
    // Only the coin and the plate remain, so a picture of unknown size is absent from the map
    // instead of being listed with a zero size.
    EXPECT_EQ(sizes.size(), 2u);
}
