// The focus navigator: which buttons a d-pad reaches, in what order, and what activating does.

#include "ui/focus_navigator.h"

#include <gmock/gmock.h>

#include <functional>

#include "engine/scene_object.h"
#include "ui/button.h"
#include "ui/popup_window.h"
#include "ui/ui_panel.h"
#include "ui/ui_root.h"
#include "ui/widgets.h"
#include "ui_fixture.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using ui::Button;
using ui::UiComponent;

// Fills a 720 by 1280 screen and has no children, so the only buttons the navigator can find are
// those a test adds.
constexpr const char* kBlankPackage = R"({"id": "blank001", "name": "Blank",
  "components": {"Blank": {"width": 720, "height": 1280}}})";

// Puts an empty screen on show before each test and reads the navigator's answers back as button
// names. Tests add buttons to that screen and then ask for the targets or move the highlight.
class FocusNavigatorTest : public testing_support::UiTest {
public:
    std::shared_ptr<engine::SceneObject> panelObject;
    // Not owned here: it is the panel's component, valid while the panel keeps its UI.
    UiComponent* screen = nullptr;

    // The base set-up has to run first, as the package and the scene object both rely on it. If
    // the panel cannot be created, the fatal assertion makes GoogleTest skip the test body, so no
    // test runs with a null screen.
    void SetUp() override {
        UiTest::SetUp();
        AddPackage("Game/UI/Blank", kBlankPackage);
        panelObject = engine().CreateObject("Screen");
        auto panel = panelObject->AddComponent<ui::UiPanel>();
        panel->packageName = "Blank";
        panel->componentName = "Blank";
        ASSERT_TRUE(panel->CreateUi());
        screen = panel->Ui();
    }

    ui::FocusNavigator& nav() { return context().Single<ui::FocusNavigator>(); }

    // Static and public so that the pop-up class below, which is no fixture, can use it too. The
    // position is relative to the parent, not to the screen.
    static std::shared_ptr<Button> MakeButton(UiComponent& parent, const std::string& name, glm::vec2 at,
                                              glm::vec2 size = {100, 80}) {
        auto button = std::make_shared<Button>();
        button->SetName(name);
        button->SetPosition(at);
        button->SetSize(size);
        parent.AddChild(button);
        return button;
    }

    std::vector<std::string> TargetNames() {
        std::vector<std::string> names;
        for (Button* button : nav().Targets()) names.push_back(button->Name());
        return names;
    }
    // "none" stands for no highlight, so no button in these tests may carry that name.
    std::string CurrentName() { return nav().Current() ? nav().Current()->Name() : "none"; }
};

// Rows are joined through neighbours. "right" spans y 100 to 180, "left" 140 to 220 and "chained"
// 200 to 280, so "chained" misses "right" but joins the row through "left". Within the row x
// decides: 100, 300, 500.
TEST_F(FocusNavigatorTest, ButtonsComeInReadingOrderWithOverlappingOnesSharingARow) {
    MakeButton(*screen, "right", {500, 100});
    MakeButton(*screen, "left", {100, 140});  // lower, but overlapping "right": the same row
    MakeButton(*screen, "chained", {300, 200});  // overlaps only "left": still that row
    MakeButton(*screen, "below", {600, 400});
    auto group = std::make_shared<UiComponent>();
    group->SetPosition({0, 380});
    group->SetSize({720, 200});
    screen->AddChild(group);
    MakeButton(*group, "nested", {20, 30});  // at y 410 in the root: the row of "below"
    MakeButton(*screen, "last", {0, 1100});
    EXPECT_THAT(TargetNames(), ElementsAre("left", "chained", "right", "nested", "below", "last"));
}

TEST_F(FocusNavigatorTest, OnlyButtonsAPressCouldReachAreOffered) {
    // Each entry makes the button "x" unreachable in one way. The fixture argument serves the last
    // entry, which has to add something to the screen.
    const std::pair<const char*, std::function<void(FocusNavigatorTest&, Button&)>> cases[] = {
        {"hidden", [](auto&, Button& b) { b.SetVisible(false); }},
        {"hidden parent", [](auto&, Button& b) { b.Parent()->SetVisible(false); }},
        {"untouchable parent", [](auto&, Button& b) { b.Parent()->SetTouchable(false); }},
        {"untouchable", [](auto&, Button& b) { b.SetTouchable(false); }},
        {"off the design area", [](auto&, Button& b) { b.SetPosition({100, 1400}); }},
        {"removed", [](auto&, Button& b) { b.RemoveFromParent(); }},
        {"disposed", [](auto&, Button& b) { b.Dispose(); }},
        {"covered by a blocking layer",
         [](FocusNavigatorTest& t, Button&) {
             // Added last, so it lies on top. It covers y 0 to 600, which includes "x" at 100 but
             // not "kept" at 800.
             auto cover = std::make_shared<ui::Shape>();
             cover->SetSize({720, 600});
             cover->SetOpaque(true);
             t.screen->AddChild(cover);
         }},
    };
    for (const auto& [why, apply] : cases) {
        // Starts each case from an empty screen, so a hidden group or a cover from the previous
        // one cannot affect it.
        screen->RemoveChildren();
        MakeButton(*screen, "kept", {100, 800});
        auto group = std::make_shared<UiComponent>();
        group->SetSize({720, 600});
        screen->AddChild(group);
        // The pointer held here keeps the button alive after it is removed or disposed, so the
        // reference given to the case stays valid.
        auto button = MakeButton(*group, "x", {100, 100});
        // Proves that "x" was offered before the change; otherwise its absence afterwards would
        // show nothing.
        ASSERT_THAT(TargetNames(), ElementsAre("x", "kept"));
        apply(*this, *button);
        EXPECT_THAT(TargetNames(), ElementsAre("kept")) << why;
    }
}

// A pop-up with two buttons in one row, "ok" to the left of "cancel". Centred in a 720 by 1280
// area, its 400 by 300 pane spans x 160 to 560 and y 490 to 790, which hides a button at (300,
// 600) but not one in the top left corner.
class ContentWindow : public ui::PopupWindow {
protected:
    void OnInit() override {
        auto content = std::make_shared<UiComponent>();
        content->SetSize({400, 300});
        FocusNavigatorTest::MakeButton(*content, "ok", {20, 200});
        FocusNavigatorTest::MakeButton(*content, "cancel", {280, 200});
        SetContentPane(content);
        Center();
    }
};

TEST_F(FocusNavigatorTest, AShowingPopupOffersOnlyItsOwnButtonsModalOrNot) {
    MakeButton(*screen, "far", {0, 0});  // not covered by the window
    MakeButton(*screen, "under", {300, 600});
    // Without a modal layer "far" stays uncovered, so its absence from the targets must come from
    // the pop-up being shown and not from something lying over it.
    for (bool modal : {false, true}) {
        auto window = std::make_shared<ContentWindow>();
        window->SetModal(modal);
        window->Show();
        EXPECT_THAT(TargetNames(), ElementsAre("ok", "cancel")) << "modal " << modal;
        nav().Next();
        EXPECT_EQ(CurrentName(), "ok");
        window->Hide();
        // The highlight is checked after a frame has run, which gives the navigator its chance to
        // notice that the button has gone.
        engine().RunFrame();
        EXPECT_EQ(CurrentName(), "none") << "its buttons left with it";
        EXPECT_THAT(TargetNames(), ElementsAre("far", "under"));
    }
}

TEST_F(FocusNavigatorTest, MovesStartAtTheFirstButtonAndWrapBothWays) {
    MakeButton(*screen, "a", {0, 0});
    MakeButton(*screen, "b", {200, 0});
    MakeButton(*screen, "c", {0, 300});
    EXPECT_EQ(CurrentName(), "none");
    EXPECT_FALSE(nav().Highlight().Visible());
    // With nothing highlighted, even a backward move goes to the first button instead of wrapping
    // to the last.
    nav().Previous();
    EXPECT_EQ(CurrentName(), "a") << "the first press shows the highlight where reading starts";
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        nav().Next();
        seen.push_back(CurrentName());
    }
    EXPECT_THAT(seen, ElementsAre("b", "c", "a", "b"));
    // The loop above ended on "b", so two steps back go to "a" and then round to "c".
    nav().Previous();
    nav().Previous();
    EXPECT_EQ(CurrentName(), "c") << "back past the first wraps to the last";
}

TEST_F(FocusNavigatorTest, AHighlightedButtonThatGoesAwayDropsTheHighlightAndMovesRestart) {
    MakeButton(*screen, "a", {0, 0});
    auto b = MakeButton(*screen, "b", {200, 0});
    MakeButton(*screen, "c", {0, 300});
    nav().Next();
    nav().Next();
    ASSERT_EQ(CurrentName(), "b");
    b->SetVisible(false);
    engine().RunFrame();
    EXPECT_EQ(CurrentName(), "none");
    EXPECT_FALSE(nav().Highlight().Visible());
    // The move starts over at "a" instead of going on to "c", the neighbour of the button that
    // vanished.
    nav().Next();
    EXPECT_EQ(CurrentName(), "a");
    nav().Next();
    EXPECT_EQ(CurrentName(), "c") << "the hidden button is skipped";
    screen->RemoveChildren();
    // No frame runs after the children are removed, so the move itself has to find that there are
    // no targets and drop the highlight.
    nav().Next();
    EXPECT_EQ(CurrentName(), "none") << "nothing to highlight";
    EXPECT_FALSE(nav().Highlight().Visible());
}

TEST_F(FocusNavigatorTest, TheOutlineFollowsTheButtonAboveEverything) {
    auto a = MakeButton(*screen, "a", {100, 200}, {200, 80});
    nav().Next();
    // Held by reference to the end of the test, so the checks below see the same outline object
    // after it has moved.
    const auto& outline = nav().Highlight();
    EXPECT_TRUE(outline.Visible());
    EXPECT_FALSE(outline.Touchable()) << "a press goes through it";
    // The outline stands 4 units outside the button on each side: 100 - 4 = 96 and 200 - 4 = 196,
    // with the size growing by 8 to 208 by 88.
    EXPECT_EQ(outline.Position(), glm::vec2(96, 196));
    EXPECT_EQ(outline.Size(), glm::vec2(208, 88));
    // Showing and hiding a window disturbs the order of the root's children, after which the
    // outline must still be the last child, drawn over the others.
    auto window = std::make_shared<ContentWindow>();
    window->Show();
    window->Hide();
    a->SetPosition({300, 500});
    engine().RunFrame();
    EXPECT_EQ(outline.Position(), glm::vec2(296, 496));
    auto& root = context().Single<ui::UiRoot>().Root();
    EXPECT_EQ(root.GetChildIndex(outline), root.NumChildren() - 1);
}

TEST_F(FocusNavigatorTest, ActivateClicksThroughThePointersPathAndNeedsAHighlight) {
    auto a = MakeButton(*screen, "a", {100, 200});
    int clicks = 0;
    int screenTouches = 0;
    a->OnClick().Add([&] { ++clicks; });
    // Listens on the parent, so a click delivered straight to the button, without a pointer press,
    // would leave this count at 0.
    screen->OnTouchBegin().Add([&](const ui::TouchEvent&) { ++screenTouches; });
    EXPECT_FALSE(nav().Activate());
    EXPECT_EQ(clicks, 0);
    nav().Next();
    EXPECT_TRUE(nav().Activate());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(screenTouches, 1) << "the screen sees the press as it sees a finger's";

    // A pop-up opened since: the old button is gone from reach and is not clicked.
    auto window = std::make_shared<ContentWindow>();
    window->SetModal(true);
    window->Show();
    // No frame has run since the window opened, so Activate must check for itself that the button
    // can still be reached. A press sent to its centre at (150, 240) would land outside the
    // window.
    EXPECT_FALSE(nav().Activate());
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(window->IsShowing()) << "no press outside it closed it";
}

}  // namespace
