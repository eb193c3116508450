/*
 * Follows popup windows from opening to closing: how often their hooks run, the timing of both
 * animations, the automatic close and the refusals. The manager creates a window on first use and
 * keeps it after closing, so later openings reuse the instance and its counters go on rising. Two
 * variants of one counting class separate windows that stay open from those that close themselves.
 */
#include <gmock/gmock.h>

#include "ui/ui_root.h"
#include "view_fixture.h"

namespace {

using parkour::BaseWindow;
using parkour::ViewAttr;
using view_testing::ViewTest;

/// Counts its hooks; keeps the base OnShown (and so closes by itself) unless `stays`.
template <bool stays>
class CountingWindow : public BaseWindow {
  public:
    static ViewAttr Attr() { return {"Test/UI/Views", "Views", "Popup", false}; }
    int initUi = 0;
    int initData = 0;
    int shown = 0;
    int closed = 0;

    void InitUI() override {
        ++initUi;
        // Inside the template the bare name means this very instantiation, so each variant is
        // created as its own class.
        CreateWindow<CountingWindow>();
    }
    void InitData() override {
        // The base fill still runs; the counter only records that it was reached.
        BaseWindow::InitData();
        ++initData;
    }
    void onPopupClosed() override { ++closed; }

  protected:
    void OnShown() override {
        ++shown;
        // The base hook starts the automatic close, so skipping it keeps the window open until a
        // test hides it.
        if (!stays) BaseWindow::OnShown();
    }
};
using StayingWindow = CountingWindow<true>;
using ClosingWindow = CountingWindow<false>;

class NoAttrWindow : public BaseWindow {
  public:
    void InitUI() override { CreateWindow<NoAttrWindow>(); }
};

class MissingWindow : public BaseWindow {
  public:
    // The package is there but has no such component, so creation fails after the descriptor was
    // accepted.
    static ViewAttr Attr() { return {"Test/UI/Views", "Views", "Nowhere", false}; }
    void InitUI() override { CreateWindow<MissingWindow>(); }
};

class WindowTest : public ViewTest {
  public:
    // Window packages are added at start-up, never by the factory.
    void SetUp() override { context().Single<ui::UiPackages>().AddPackage("Test/UI/Views"); }

    // Gives null when the window could not be built, since a failed one is not registered.
    template <class T>
    std::shared_ptr<T> Open() {
        mgr().showWindow<T>();
        return mgr().FindWindow<T>();
    }
};

TEST_F(WindowTest, FirstOpeningBuildsOnceAndFillsTwiceLaterOpeningsFillTwice) {
    auto window = Open<StayingWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->initUi, 1);
    // Two fills for one opening; the second opening below adds two more, making 4, while InitUI
    // stays at 1.
    EXPECT_EQ(window->initData, 2);
    EXPECT_TRUE(window->IsShowing());
    EXPECT_EQ(BaseWindow::window(), window);

    window->HideWindow();
    Seconds(0.3);
    EXPECT_FALSE(window->IsShowing());
    EXPECT_EQ(window->closed, 1);

    EXPECT_EQ(Open<StayingWindow>(), window);
    EXPECT_EQ(window->initUi, 1);
    EXPECT_EQ(window->initData, 4);
    EXPECT_EQ(mgr().BaseWindows().size(), 1u);
}

TEST_F(WindowTest, OpenAndCloseAnimationsEndAtScaleOneFromAlphaZeroToOneAndBack) {
    auto window = Open<StayingWindow>();
    auto* content = window->ContentPane();
    EXPECT_FLOAT_EQ(content->Scale().x, 0.98f);
    EXPECT_FLOAT_EQ(content->Alpha(), 0);
    // The scale goes from 0.98 to 1.03 in 0.1 s and settles at 1 after 0.05 s more, and only then
    // does OnShown run.
    Seconds(0.1);
    EXPECT_FLOAT_EQ(content->Scale().x, 1.03f);
    EXPECT_EQ(window->shown, 0);  // only once the scale has settled
    Seconds(0.05);
    EXPECT_FLOAT_EQ(content->Scale().x, 1);
    EXPECT_FLOAT_EQ(content->Alpha(), 1);
    EXPECT_EQ(window->shown, 1);

    window->HideWindow();
    Seconds(0.1);
    EXPECT_TRUE(window->IsShowing());
    Seconds(0.1);
    EXPECT_FALSE(window->IsShowing());
    EXPECT_FLOAT_EQ(content->Scale().y, 1);
    EXPECT_FLOAT_EQ(content->Alpha(), 0);

    // Reopening must reset the scale of 1 and alpha of 0 that the close left, or the second
    // opening would start from the wrong size.
    Open<StayingWindow>();
    EXPECT_FLOAT_EQ(content->Scale().x, 0.98f);
    EXPECT_FLOAT_EQ(content->Alpha(), 0);
}

TEST_F(WindowTest, AWindowWithTheBaseShownHookClosesItselfOneSecondAfterOpening) {
    auto window = Open<ClosingWindow>();
    // OnShown comes at 0.15 s and the close starts 1 s later, at 1.15 s. At 1.1 s the window is
    // still up; at 1.4 s the close, done by 1.35 s, is over.
    Seconds(0.15 + 0.95);
    EXPECT_TRUE(window->IsShowing());
    Seconds(0.3);  // the close animation takes 0.2 s
    EXPECT_FALSE(window->IsShowing());
    EXPECT_EQ(window->closed, 1);
}

TEST_F(WindowTest, HidingBeforeTheAutoCloseStopsIt) {
    auto window = Open<ClosingWindow>();
    Seconds(0.5);
    // Comes before the automatic close is due; closed must end at 1, not 2.
    window->HideWindow();
    Seconds(0.25);
    EXPECT_FALSE(window->IsShowing());
    EXPECT_EQ(window->closed, 1);

    // Reopened at 0.75 s: its own auto-close is due at 1.9 s; the stopped one would close it at 1.15 s.
    Open<ClosingWindow>();
    // Ends at 1.75 s, after the stopped timer's close would have finished at 1.35 s and before the
    // new one is due.
    Seconds(1.0);
    EXPECT_TRUE(window->IsShowing());
    EXPECT_EQ(window->closed, 1);
}

TEST_F(WindowTest, AWindowWithoutContentIsNeitherShownNorRegistered) {
    mgr().showWindow<NoAttrWindow>();
    EXPECT_TRUE(Logged("BaseWindow viewAttr 配置异常"));
    mgr().showWindow<MissingWindow>();
    EXPECT_TRUE(Logged("BaseWindow create fail !!"));
    EXPECT_TRUE(mgr().BaseWindows().empty());
    // A failed window must leave no trace on the UI root either, not just in the manager's list.
    EXPECT_TRUE(context().Single<ui::UiRoot>().Popups().empty());
}

TEST_F(WindowTest, SearchChildLogsAMissingName) {
    auto window = Open<StayingWindow>();
    EXPECT_NE(window->SearchChild("n1"), nullptr);
    EXPECT_EQ(window->SearchChild("n99"), nullptr);
    // The text is matched exactly, spelling included.
    EXPECT_TRUE(Logged("cant't find child n99"));
}

TEST_F(WindowTest, ASecondRegistrationIsRefused) {
    auto window = Open<StayingWindow>();
    // The window was registered when it opened, so this second insert is logged and the list keeps
    // one entry.
    mgr().InsertWindow(window);
    EXPECT_TRUE(Logged("Repeat add window, Please check it!!"));
    EXPECT_EQ(mgr().BaseWindows().size(), 1u);
}

}  // namespace
