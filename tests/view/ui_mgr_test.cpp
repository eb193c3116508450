/*
 * Drives the view manager through whole sequences of showing, hiding and releasing, then checks
 * what its list of managed views holds. Small counting classes act as screens, while some tests
 * open the game's real ones on the fixture's packages. Views() turns the list into class, order
 * and hidden mark, in list order, so one assertion covers creation, stacking and visibility
 * together. Later tests follow the event bus, where a released view must give up its own
 * registration and nobody else's, and the fade-in of an arriving screen.
 */
#include <gmock/gmock.h>

#include "ui/ui_root.h"

#include "screens/main_view.h"
#include "screens/parkour_fail_view.h"
#include "screens/parkour_view.h"
#include "screens/poster_view.h"
#include "screens/privacy_view.h"
#include "screens/splash_view.h"
#include "screens/tips_view.h"
#include "screens/touch_screen_view.h"
#include "ui/ui_component.h"
#include "ui/ui_panel.h"
#include "view_fixture.h"

namespace {

using parkour::BaseView;
using parkour::ViewAttr;
using testing::ElementsAre;
using view_testing::ViewTest;

/// A view that counts its hooks; N makes distinct classes of it.
template <int N>
class CountingView : public BaseView {
  public:
    // CountingView<1>, <2> and <3> open the same Counting component, so only the C++ class tells
    // them apart.
    static ViewAttr Attr() { return {"Test/UI/Views", "Views", "Counting", false}; }
    int initUi = 0;
    int initData = 0;
    std::vector<std::string> payloads;
    int shows = 0;

    void InitUI() override { ++initUi; }
    void InitData() override { ++initData; }
    // A payload of another type gives a null pointer here and is not recorded.
    void InitData(const std::any& data) override {
        if (auto* text = DataAs<std::string>(data)) payloads.push_back(*text);
    }
    void onShow() override { ++shows; }
};
using ViewA = CountingView<1>;
using ViewB = CountingView<2>;
using ViewC = CountingView<3>;

// Declares no Attr of its own, so the manager gets no usable descriptor.
class NoAttrView : public BaseView {};

class MissingComponentView : public BaseView {
  public:
    // The package exists but holds no Nowhere component, so here the component lookup fails, not
    // the descriptor check.
    static ViewAttr Attr() { return {"Test/UI/Views", "Views", "Nowhere", false}; }
};

using UIMgrTest = ViewTest;

TEST_F(UIMgrTest, StartUpGivesTheTouchLayer1000AndEachNewScreenTheNextOrder) {
    mgr().showNextView<parkour::TouchScreenView>();
    mgr().showNextView<parkour::PrivacyView>();
    // The touch layer's 1000 is left out of the count: PrivacyView gets 2, not 1001.
    EXPECT_THAT(Views(), ElementsAre("TouchScreenView:1000", "PrivacyView:2"));
    mgr().showNextView<parkour::SplashView>();
    EXPECT_THAT(Views(), ElementsAre("TouchScreenView:1000", "PrivacyView:2:hidden", "SplashView:3"));
}

TEST_F(UIMgrTest, MainViewReturningOverARunAndItsPopupTakesOneAboveThePopup) {
    mgr().showNextView<parkour::TouchScreenView>();
    mgr().showNextView<parkour::MainView>();
    mgr().showNextView<parkour::ParkourView>();
    mgr().showNextPopupView<parkour::ParkourFailView>();
    // A popup leaves the screen beneath it visible, whereas showing ParkourView hid MainView.
    EXPECT_THAT(Views(), ElementsAre("TouchScreenView:1000", "MainView:2:hidden", "ParkourView:3",
                                     "ParkourFailView:4"));

    // The listed MainView is reused: it keeps its second place in the list while its order rises
    // from 2 to 4 + 1 = 5. The run and its popup are hidden but stay listed with their old orders.
    mgr().showNextView<parkour::MainView>();
    EXPECT_THAT(Views(), ElementsAre("TouchScreenView:1000", "MainView:5", "ParkourView:3:hidden",
                                     "ParkourFailView:4:hidden"));
}

TEST_F(UIMgrTest, TheLastVisibleViewAtOrAboveCountsNotTheHighest) {
    auto a = mgr().showNextPopupView<ViewA>();
    auto b = mgr().showNextPopupView<ViewB>();
    auto c = mgr().showNextPopupView<ViewC>();
    // The orders fall along the list: 5, 4, 3. Showing c again goes by the last other visible view
    // that is not below it, which is b, and gives 4 + 1 = 5. Going by the highest, a, would give
    // 6.
    a->SetSortingOrder(5);
    b->SetSortingOrder(4);
    c->SetSortingOrder(3);
    mgr().showNextPopupView<ViewC>();
    EXPECT_EQ(c->SortingOrder(), 5);
    // Hidden views do not count.
    b->Hide();
    a->Hide();
    // With a and b hidden, no other visible view is left to rise above, so c keeps its 3.
    c->SetSortingOrder(3);
    mgr().showNextPopupView<ViewC>();
    EXPECT_EQ(c->SortingOrder(), 3);
}

TEST_F(UIMgrTest, ShowingTheViewOnScreenAgainKeepsItShownAndItsOrderAndRunsItsDataHook) {
    auto view = mgr().showNextView<ViewA>();
    auto again = mgr().showNextView<ViewA>();
    EXPECT_EQ(view, again);
    EXPECT_EQ(view->initUi, 1);
    // InitUI runs once for the instance and InitData on both plain shows, hence 1 and 2.
    EXPECT_EQ(view->initData, 2);
    EXPECT_THAT(Views(), ElementsAre("CountingView<1>:1"));

    // The type is spelled out because the hook asks for a std::string; a bare literal is a const
    // char array.
    mgr().showNextView<ViewA, std::string>("poster list");
    EXPECT_THAT(view->payloads, ElementsAre("poster list"));
    // The payload overload runs in place of the plain hook, so this count does not move.
    EXPECT_EQ(view->initData, 2);
}

TEST_F(UIMgrTest, ReleaseOthersBuildsANewInstanceAndKeepsTheTouchLayer) {
    mgr().showNextView<parkour::TouchScreenView>();
    auto first = mgr().showNextView<ViewA>();
    mgr().showNextPopupView<ViewB>();
    // The first ViewA had order 2 and ViewB 3. Both leave the list, so the new ViewA gets 2 again,
    // as if opened right after the touch layer.
    auto second = mgr().showViewWithReleaseOthers<ViewA>();

    EXPECT_NE(first, second);
    EXPECT_EQ(second->initUi, 1);
    EXPECT_THAT(Views(), ElementsAre("TouchScreenView:1000", "CountingView<1>:2"));
    // Destruction is checked only after a frame has run. The test's own shared pointer keeps the
    // old view readable until then.
    engine().RunFrame();
    EXPECT_TRUE(first->Object().IsDestroyed());
    EXPECT_FALSE(second->Object().IsDestroyed());
}

TEST_F(UIMgrTest, HideViewReleasesItsClassAndIgnoresAnAbsentOne) {
    mgr().showNextView<parkour::TouchScreenView>();
    mgr().showNextView<parkour::MainView>();
    mgr().showNextPopupView<ViewA>();
    // PosterView was not shown before, so this call must neither build it nor disturb the others.
    mgr().HideView<parkour::PosterView>();
    EXPECT_THAT(Views(), ElementsAre("TouchScreenView:1000", "MainView:2", "CountingView<1>:3"));

    mgr().HideView<ViewA>();
    EXPECT_THAT(Views(), ElementsAre("TouchScreenView:1000", "MainView:2"));
    // A new instance, built anew, on the next show.
    EXPECT_EQ(mgr().showNextPopupView<ViewA>()->initUi, 1);
}

TEST_F(UIMgrTest, ShowTipsViewTwiceReusesTheTipsViewAndLiftsItAgain) {
    mgr().showNextView<parkour::MainView>();
    mgr().ShowTipsView("无复活次数！");
    auto tips = mgr().findView<parkour::TipsView>();
    ASSERT_NE(tips, nullptr);
    mgr().showNextPopupView<ViewA>();
    // The orders so far are MainView 1, TipsView 2 and ViewA 3, so the second call lifts the same
    // TipsView to 4. It stays second in the list: list order is not stacking order.
    mgr().ShowTipsView("角色解锁成功");
    EXPECT_EQ(mgr().findView<parkour::TipsView>(), tips);
    EXPECT_THAT(Views(), ElementsAre("MainView:1", "TipsView:4", "CountingView<1>:3"));
}

TEST_F(UIMgrTest, ShowBeforeViewHidesTheLaterScreenAndBringsTheEarlierBack) {
    auto a = mgr().showNextView<ViewA>();
    mgr().showNextView<ViewB>();
    mgr().showBeforeView<ViewA, ViewB>();
    // Logged compares the whole line, so the two spaces count.
    EXPECT_TRUE(Logged("move view  CountingView<2>"));
    // One onShow in total, over both the first showing and the return.
    EXPECT_EQ(a->shows, 1);
    EXPECT_THAT(Views(), ElementsAre("CountingView<1>:1", "CountingView<2>:2:hidden"));
}

TEST_F(UIMgrTest, AToastIsNewUnmanagedAndAboveTheLastView) {
    auto managed = mgr().showNextView<ViewA>();
    // ViewA is already managed, yet a toast is built as a separate instance. It takes 1 + 1 = 2
    // and stays out of the managed list.
    auto toast = mgr().ShowToastView<ViewA, std::string>("hello");
    EXPECT_NE(toast, managed);
    EXPECT_EQ(toast->initUi, 1);
    EXPECT_THAT(toast->payloads, ElementsAre("hello"));
    EXPECT_EQ(toast->SortingOrder(), 2);
    EXPECT_EQ(mgr().BaseViews().size(), 1u);
}

TEST_F(UIMgrTest, ARepeatedAddIsRefusedWithItsLine) {
    auto view = mgr().showNextView<ViewA>();
    mgr().AddView(view);
    EXPECT_TRUE(Logged("Repeat add view, Please check it!!"));
    EXPECT_EQ(mgr().BaseViews().size(), 1u);
}

TEST_F(UIMgrTest, TheFactoryBuildsANamedActiveUiObjectUnderTheStartUpObject) {
    auto view = mgr().showNextView<parkour::MainView>();
    auto& object = view->Object();
    // The object is named after the class, while the component name comes from the descriptor:
    // MainView here, Main below.
    EXPECT_EQ(object.Name(), "MainView");
    EXPECT_EQ(object.Parent(), startUp.get());
    EXPECT_EQ(object.Layer(), parkour::ResourceMgr::kUiLayer);
    EXPECT_TRUE(object.ActiveSelf());
    ASSERT_NE(view->ui, nullptr);
    EXPECT_TRUE(view->ui->Visible());
    EXPECT_EQ(view->Panel()->componentName, "Main");
    EXPECT_TRUE(view->Panel()->batching);
}

TEST_F(UIMgrTest, AClassWithoutDescriptorOrComponentIsNotBuiltAndNothingIsShown) {
    mgr().showNextView<ViewA>();
    // showNextView normally hides the screen before it. A failed build must return null before
    // that happens, or the player would face an empty display.
    EXPECT_EQ(mgr().showNextView<NoAttrView>(), nullptr);
    EXPECT_TRUE(Logged("BaseView viewAttr 配置异常"));
    EXPECT_EQ(mgr().showNextPopupView<MissingComponentView>(), nullptr);
    EXPECT_TRUE(log.HasError({"Nowhere", "MissingComponentView"}));
    EXPECT_THAT(Views(), ElementsAre("CountingView<1>:1"));
}

// --- event-bus registrations of released views ---

constexpr const char* kKey = "TEST_GLOD";

class ListeningView : public BaseView {
  public:
    static ViewAttr Attr() { return {"Test/UI/Views", "Views", "Counting", false}; }
    std::vector<int> received;
    // Registering from InitUI ties the listener to the building of an instance, not to each show.
    void InitUI() override { InitEvent(); }
    void InitEvent() override {
        RegisterEvent<int>(kKey, [this](int glod) { received.push_back(glod); });
    }
};

TEST_F(UIMgrTest, ANewInstanceOfAReleasedViewReceivesItsEvents) {
    auto first = mgr().showNextView<ListeningView>();
    parkour::EventMgr::Ins().DispachEvent(kKey, 1);
    // The key takes one listener, so the old instance must be off the bus before the new one
    // registers; otherwise the new one would be refused and miss the 2.
    auto second = mgr().showViewWithReleaseOthers<ListeningView>();
    parkour::EventMgr::Ins().DispachEvent(kKey, 2);
    EXPECT_THAT(first->received, ElementsAre(1));
    EXPECT_THAT(second->received, ElementsAre(2));

    mgr().HideView<ListeningView>();
    EXPECT_EQ(parkour::EventMgr::Ins().DispachEvent(kKey, 3), parkour::DispatchResult::NoListener);
}

TEST_F(UIMgrTest, AReleasedViewLeavesAKeyItNeverHeld) {
    std::vector<int> other;
    parkour::EventMgr::Ins().RegisterEvent<int>(kKey, [&](int glod) { other.push_back(glod); });
    auto view = mgr().showNextView<ListeningView>();  // refused: the key is taken
    // Release may drop only a registration that succeeded. Removing by key alone would silence the
    // other listener and lose the 4.
    mgr().HideView<ListeningView>();
    parkour::EventMgr::Ins().DispachEvent(kKey, 4);
    EXPECT_THAT(other, ElementsAre(4));
    EXPECT_TRUE(view->received.empty());
}

TEST_F(UIMgrTest, AViewDoesNotRemoveAKeyThatWasReplacedSinceItRegistered) {
    mgr().showNextView<ListeningView>();
    std::vector<int> other;
    parkour::EventMgr::Ins().ReplaceEvent<int>(kKey, [&](int glod) { other.push_back(glod); });
    // The view did register here, but the key now belongs to another handler. Having held it once
    // is not enough: release must leave the current holder in place.
    mgr().HideView<ListeningView>();
    parkour::EventMgr::Ins().DispachEvent(kKey, 5);
    EXPECT_THAT(other, ElementsAre(5));
}

// A screen change fades the arriving screen in within a fifth of a second, and its buttons take
// clicks from the first frame: the fade never blocks input.
TEST_F(UIMgrTest, AScreenChangeFadesTheNewScreenInWithoutHoldingItsInput) {
    auto view = mgr().showNextView<ViewA>();
    ASSERT_TRUE(view && view->ui);
    EXPECT_FLOAT_EQ(view->ui->Alpha(), parkour::UIMgr::kFadeInFrom);
    auto& root = context().Single<ui::UiRoot>();
    int clicks = 0;
    // The component's only child is a text, so the component itself is made to take the press.
    view->ui->SetOpaque(true);
    view->ui->OnClick().Add([&] { ++clicks; });
    // The middle of the 720 by 1280 component; no frame has run since the show, so the fade is
    // still at its start.
    root.PointerDown({360, 640});
    root.PointerUp({360, 640});
    EXPECT_EQ(clicks, 1) << "while it fades";
    Seconds(parkour::UIMgr::kFadeInSeconds);
    EXPECT_FLOAT_EQ(view->ui->Alpha(), 1);
}

}  // namespace
