/*
 * Checks the widgets below the level of whole screens: the list that builds rows only for what is
 * in view, hit testing, event listeners, the holder of a scene object and the scaling of texts.
 * The list tests use the list from the shared package with a renderer that notes every index it is
 * asked for, so both the work done and the rows shown can be compared. The others build their
 * objects by hand and need no package.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "ui/button.h"
#include "ui/graph_holder.h"
#include "ui/text_metrics.h"
#include "ui/virtual_list.h"
#include "ui/ui_root.h"
#include "ui/widgets.h"
#include "ui_fixture.h"

namespace {

using testing::ElementsAre;
using testing_support::kMainPackage;
using testing_support::UiTest;
using ui::TextField;
using ui::UiComponent;
using ui::VirtualList;

class VirtualListTest : public UiTest {
public:
    std::shared_ptr<UiComponent> main;
    // Points into main, which owns the list, so it is valid only as long as main lives.
    VirtualList* list = nullptr;
    std::vector<int> rendered;

    void SetUp() override {
        UiTest::SetUp();
        AddPackage("Game/UI/Main", kMainPackage);
        main = packages().CreateObject("Main", "Main");
        list = main->GetChildAs<VirtualList>("n8");
        // Rows are reused, so the renderer must set everything that depends on the index; a text
        // left alone would still show an earlier row's number.
        list->SetItemRenderer([this](int index, UiComponent& row) {
            rendered.push_back(index);
            row.GetChildAs<TextField>("n1")->SetText("task " + std::to_string(index));
        });
    }
};

TEST_F(VirtualListTest, RendersOnlyTheRowsInViewAndReusesThemWhileScrolling) {
    // Rows of 100 with a gap of 10 in a list 250 high: rows 0..2 are in view.
    list->SetNumItems(40);
    // A row starts every 110 units, so rows 0 to 2 start at 0, 110 and 220, and row 3 at 330 is
    // already below the 250 in view.
    EXPECT_THAT(rendered, ElementsAre(0, 1, 2));
    const int built = list->NumChildren();
    EXPECT_LE(built, 4);

    rendered.clear();
    // Scrolls just far enough: row 10 spans 1100 to 1200, so the view becomes 950 to 1200. Row 8
    // ends at 980 and is partly in view, while row 7 ends at 870 and is not.
    list->ScrollToView(10);
    EXPECT_THAT(rendered, ElementsAre(8, 9, 10));
    EXPECT_EQ(list->RowAt(10)->GetChildAs<TextField>("n1")->Text(), "task 10");
    EXPECT_EQ(list->NumChildren(), built) << "rows are reused, not rebuilt";

    rendered.clear();
    // Asks for the rows in view again without any movement, as is needed when the data behind them
    // has changed.
    list->RefreshVirtualList();
    EXPECT_THAT(rendered, ElementsAre(8, 9, 10));
    list->ScrollToTop();
    EXPECT_EQ(list->ScrollPosition(), 0);
    // RowAt knows only rows that are in view; for any other index it gives null, so callers have
    // to check.
    EXPECT_EQ(list->RowAt(10), nullptr);

    // Shrinking the list takes away rows that were in view: index 2 no longer exists, though there
    // would be room for it.
    list->SetNumItems(2);
    EXPECT_NE(list->RowAt(1), nullptr);
    EXPECT_EQ(list->RowAt(2), nullptr);
}

TEST_F(VirtualListTest, AClickedRowIsSelectedAndReported) {
    list->SetNumItems(5);
    std::vector<std::string> clicked;
    list->OnClickItem().Add([&](UiComponent& row) { clicked.push_back(row.GetChildAs<TextField>("n1")->Text()); });
    // Row 4 starts at 440 and is out of view at first, yet clicking it works and hands over a row
    // that already carries its text.
    EXPECT_TRUE(list->ClickItem(4));
    EXPECT_EQ(list->SelectedIndex(), 4);
    EXPECT_TRUE(list->ClickItem(1));
    // With 5 items the last index is 4. An index past it returns false and reports nothing, so the
    // clicked list keeps two entries.
    EXPECT_FALSE(list->ClickItem(5));
    EXPECT_THAT(clicked, ElementsAre("task 4", "task 1"));
}

TEST_F(VirtualListTest, ADragAlongItScrollsWithoutClickingAndRowsOutsideItTakeNoPointer) {
    // The list spans y 300..550 on the root; row 1 spans 410..510 before scrolling.
    auto& root = context().Single<ui::UiRoot>();
    // The list has to hang under the root, or the pointer calls below would never reach it.
    root.Root().AddChild(main);
    list->SetNumItems(40);
    int clicks = 0;
    list->OnClickItem().Add([&](UiComponent&) { ++clicks; });

    root.PointerDown({100, 450});
    // The first move is only 5 units and the last one 100 from the press. The position ends at the
    // full 100, so the part moved before the drag was recognised is not lost.
    for (float y : {445.0f, 420.0f, 350.0f}) root.PointerMove({100, y});
    root.PointerUp({100, 350});
    EXPECT_EQ(list->ScrollPosition(), 100) << "the rows follow the finger";
    // After scrolling by 100, row 1 spans 310 to 410 and holds the point. At x 100 the row itself
    // is hit, because its own button starts at x 500.
    EXPECT_EQ(root.ObjectAt({100, 350}), list->RowAt(1)) << "the same row is under the finger";
    EXPECT_EQ(clicks, 0) << "a drag is no click";

    root.PointerDown({100, 350});
    root.PointerMove({100, 353});  // within the threshold: still a tap
    root.PointerUp({100, 353});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(list->SelectedIndex(), 1);

    list->ScrollToTop();
    ASSERT_NE(list->RowAt(2), nullptr);  // 520..620, half outside the list
    // The list ends at 550, so of this row only 520 to 550 can be touched: 530 hits it and 580
    // does not.
    EXPECT_EQ(root.ObjectAt({100, 530}), list->RowAt(2));
    EXPECT_NE(root.ObjectAt({100, 580}), list->RowAt(2)) << "clipped away, so not touchable";
}

TEST(HitTestTest, TheTopmostObjectThatTakesThePointerWinsAndOthersLetItThrough) {
    auto root = std::make_shared<UiComponent>();
    root->SetSize({720, 1280});
    auto low = std::make_shared<ui::Button>();
    low->SetName("low");
    low->SetSize({200, 200});
    auto passThrough = std::make_shared<UiComponent>();  // no handlers: a layout layer
    passThrough->SetSize({720, 1280});
    auto high = std::make_shared<ui::Button>();
    high->SetName("high");
    high->SetPosition({100, 100});
    high->SetSize({200, 200});
    root->AddChild(low);
    root->AddChild(passThrough);
    passThrough->AddChild(high);

    // The buttons overlap from 100 to 200 in both directions. The later child lies on top, so the
    // one inside the second layer wins there.
    EXPECT_EQ(root->HitTest({150, 150}), high.get());
    EXPECT_EQ(root->HitTest({50, 50}), low.get()) << "the empty layer lets the pointer through";
    EXPECT_EQ(root->HitTest({500, 500}), nullptr);
    // An invisible object takes no pointer, so the press falls to the button beneath.
    high->SetVisible(false);
    EXPECT_EQ(root->HitTest({150, 150}), low.get());
    high->SetVisible(true);
    passThrough->SetTouchable(false);
    EXPECT_EQ(root->HitTest({150, 150}), low.get()) << "an untouchable layer takes its children with it";
    passThrough->SetTouchable(true);
    high->SetScale({0.5f, 0.5f});  // pivot at the top left: now covers 100..200
    // At half scale the upper button ends at 200, and so does the lower one, which leaves nothing
    // at 250.
    EXPECT_EQ(root->HitTest({250, 250}), nullptr);
    EXPECT_EQ(root->HitTest({150, 150}), high.get());
}

}  // namespace

namespace {

using testing_support::EngineTest;

// Add returns the number that Remove needs, and Set drops all earlier handlers. Hence "second" is
// called twice, once beside "first" and once alone, before "only" takes over.
TEST(ListenersTest, HandlersAreAddedSetInPlaceOfOthersAndRemoved) {
    ui::Listeners<> clicks;
    std::vector<std::string> calls;
    const int first = clicks.Add([&] { calls.push_back("first"); });
    clicks.Add([&] { calls.push_back("second"); });
    clicks.Call();
    clicks.Remove(first);
    clicks.Call();
    clicks.Set([&] { calls.push_back("only"); });
    clicks.Call();
    EXPECT_THAT(calls, ElementsAre("first", "second", "second", "only"));

    // A handler that removes another during the call: the removed one is not called.
    ui::Listeners<> chain;
    calls.clear();
    // Declared ahead of the first handler because the number it removes exists only after the
    // second Add. The handler refers to the variable and reads it when called.
    int later = 0;
    chain.Add([&] {
        calls.push_back("remover");
        chain.Remove(later);
    });
    later = chain.Add([&] { calls.push_back("removed"); });
    chain.Call();
    EXPECT_THAT(calls, ElementsAre("remover"));
}

using GraphHolderTest = EngineTest;

// Ownership follows the wrapper's present target: after repointing, disposing the holder takes
// role2 with it and leaves role1 to whoever made it. The frame lets the destruction take effect
// before the checks.
TEST_F(GraphHolderTest, DisposingTheHolderDestroysTheObjectItShowsButRepointingDoesNot) {
    auto first = engine().CreateObject("role1");
    auto second = engine().CreateObject("role2");
    auto holder = std::make_shared<ui::GraphHolder>();
    holder->SetWrapper(std::make_shared<ui::ObjectWrapper>(first));
    holder->Wrapper()->SetTarget(second);
    holder->Dispose();
    engine().RunFrame();
    EXPECT_FALSE(first->IsDestroyed()) << "an object the wrapper no longer shows is left alone";
    EXPECT_TRUE(second->IsDestroyed());
    EXPECT_TRUE(holder->Wrapper()->Disposed());
}

// A larger text grows each text as far as its field allows, and never so far that a text which
// fitted at its own size no longer does.
TEST(TextScaleTest, TextsGrowUpToTheScaleWhereTheirFieldHasRoomAndNeverOverflowIt) {
    // The expected sizes follow from a Chinese character being as wide as its font size. Two of
    // them in a field 56 wide need 50 at size 25, which fits, but 60 at size 30, so growth stops
    // at 28. Four at size 20 fill 80 exactly and cannot grow.
    struct Case {
        const char* name;
        std::string text;
        glm::vec2 field;
        int own;
        int at125, at150;
    } cases[] = {
        {"a short word in a wide field grows all the way", "Jump", {300, 40}, 20, 25, 30},
        {"a text that fills its field stays", "设置页面", {80, 40}, 20, 20, 20},
        {"one with some room grows only that far", "设置", {56, 40}, 20, 25, 28},
        {"a wrapped text grows only while its lines fit the height", "一二三四五六七八", {100, 60}, 20, 21, 21},
    };
    for (const auto& c : cases) {
        auto field = std::make_shared<TextField>();
        field->SetText(c.text);
        field->SetFontSize(c.own);
        field->SetSize(c.field);
        ui::TextMetrics metrics;
        // The promise covers only texts that fit at their own size, so a case that breaks this is
        // a mistake in the table and ends the test.
        ASSERT_TRUE(ui::TextMetrics::Fits(metrics.Layout(*field, c.field.x), c.field)) << c.name;
        EXPECT_EQ(metrics.DrawnSize(*field, c.field.x), c.own) << c.name << ": no scale";
        for (const auto& [scale, expected] : {std::pair{1.25f, c.at125}, std::pair{1.5f, c.at150}}) {
            metrics.SetScale(scale);
            EXPECT_EQ(metrics.DrawnSize(*field, c.field.x), expected) << c.name << " at " << scale;
            EXPECT_TRUE(ui::TextMetrics::Fits(metrics.Layout(*field, c.field.x), c.field)) << c.name << " at " << scale;
        }
        // The scale was 1.5 just before, so getting the own size back shows that the value is
        // replaced and the old scale is not kept.
        metrics.SetScale(std::nanf(""));
        EXPECT_EQ(metrics.DrawnSize(*field, c.field.x), c.own) << c.name << ": a scale that is no number counts as 1";
    }
}

}  // namespace

