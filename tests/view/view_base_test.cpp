/*
 * Checks the behaviour that views and their modules inherit from their base classes, and the
 * driver object that runs delayed actions. Time moves only when a test runs frames, at 60 a
 * second, so each animation is sampled at exact moments: 0.1 s is 6 frames and 0.05 s is 3. The
 * typing test runs one scenario over a view and a module, because both own a queue of effects and
 * a completion callback.
 */
#include <gmock/gmock.h>

#include "ui/page_controller.h"
#include "ui/typing_effect.h"
#include "ui/ui_component.h"
#include "ui/widgets.h"
#include "view/base_moudle.h"
#include "view_fixture.h"

namespace {

using parkour::BaseView;
using parkour::ViewAttr;
using view_testing::ViewTest;

class PagedView : public BaseView {
  public:
    static ViewAttr Attr() { return {"Test/UI/Views", "Views", "Paged", false}; }
    // The controller is fetched while the view is built; Reback and SwitchController are tested on
    // this view's pages.
    void InitUI() override { controller = ui->GetController("c1"); }
};

class PageMoudle : public parkour::BaseMoudle {};

using BaseViewTest = ViewTest;

TEST_F(BaseViewTest, OpenAnimationOvershootsInATenthThenSettlesAtOne) {
    auto view = mgr().showNextPopupView<PagedView>();
    view->OnShowAnimation();
    EXPECT_FLOAT_EQ(view->ui->Scale().x, 0.9f);
    EXPECT_FLOAT_EQ(view->ui->Alpha(), 0);
    // Six frames end the first stage, 0.9 to 1.08 with the alpha going from 0 to 1; three more
    // bring the scale back to 1.
    Seconds(0.1);
    EXPECT_FLOAT_EQ(view->ui->Scale().x, 1.08f);
    EXPECT_FLOAT_EQ(view->ui->Alpha(), 1);
    Seconds(0.05);
    EXPECT_FLOAT_EQ(view->ui->Scale().y, 1);
}

TEST_F(BaseViewTest, CloseAnimationHidesTheViewWhichTheNextShowReuses) {
    auto view = mgr().showNextPopupView<PagedView>();
    view->OnHideAnimation();
    // Halfway through the 0.2 s close the view must still count as shown; it is hidden only at the
    // end.
    Seconds(0.1);
    EXPECT_TRUE(view->IsShown());
    Seconds(0.1);
    EXPECT_FALSE(view->IsShown());
    EXPECT_FALSE(view->Object().ActiveSelf());
    // Closing hides the view without releasing it, so the same instance returns, with its scale
    // back at 1.
    EXPECT_EQ(mgr().showNextPopupView<PagedView>(), view);
    EXPECT_TRUE(view->IsShown());
    EXPECT_FLOAT_EQ(view->ui->Scale().x, 1);
}

TEST_F(BaseViewTest, DeleteAnimationFadesOutAndReleasesTheView) {
    auto view = mgr().showNextPopupView<PagedView>();
    view->onDeleteAnimation<PagedView>();
    // The test's pointer keeps the view alive after the manager has dropped it, so its final alpha
    // can still be read.
    Seconds(0.2);
    EXPECT_FLOAT_EQ(view->ui->Alpha(), 0);
    EXPECT_TRUE(mgr().BaseViews().empty());
}

TEST_F(BaseViewTest, RebackFromPageTwoSelectsPageOneAndModulesAreFoundByExactClass) {
    auto view = mgr().showNextPopupView<PagedView>();
    auto moudle = std::make_shared<PageMoudle>();
    // The module holds a plain pointer to its view, so the view must outlive its use.
    moudle->baseView = view.get();
    moudle->InitMoudle(view->ui, 2);
    view->baseMoudles.push_back(moudle);
    view->SwitchController(2);

    moudle->Reback();
    // Indices count from 0, so index 1 is the middle one of the three pages.
    EXPECT_EQ(view->controller->SelectedIndex(), 1);
    EXPECT_EQ(view->FindMoudle<PageMoudle>(), moudle);
    // PageMoudle derives from BaseMoudle, yet asking for the base finds nothing, because the
    // lookup wants the exact class.
    EXPECT_EQ(view->FindMoudle<parkour::BaseMoudle>(), nullptr);
}

TEST_F(BaseViewTest, ModuleCloseAnimationFadesAndCallsItsAction) {
    auto view = mgr().showNextPopupView<PagedView>();
    auto moudle = std::make_shared<PageMoudle>();
    // The module is given the view's own component, so its fade shows in the view's alpha below.
    moudle->InitMoudle(view->ui, 0);
    int closed = 0;
    moudle->scaleToSmallAction = [&] { ++closed; };
    moudle->BigToSmall();
    Seconds(0.2);
    EXPECT_EQ(closed, 1);
    EXPECT_FLOAT_EQ(view->ui->Alpha(), 0);
    EXPECT_TRUE(view->IsShown());  // the base never hides a module
}

TEST_F(BaseViewTest, SpeedPrintWithNothingTypedIsTrue) {
    auto view = mgr().showNextPopupView<PagedView>();
    EXPECT_TRUE(view->SpeedPrint());
    int completed = 0;
    view->onComplete = [&] { ++completed; };
    // With an empty queue there is nothing to wait for, so the callback runs within this call.
    view->PrintTex();
    EXPECT_EQ(completed, 1);
}

TEST_F(BaseViewTest, ViewsAndModulesTypeTheirQueuedEffectsOneAfterAnotherThenCompleteOnce) {
    auto view = mgr().showNextPopupView<PagedView>();
    auto moudle = std::make_shared<PageMoudle>();
    // Holds references, so the loop sets the real queue and callback of the view or module, even
    // through a const Owner.
    struct Owner {
        const char* name;
        parkour::TypingQueue& queue;
        std::function<void()>& onComplete;
        std::function<void()> print;
    };
    const Owner owners[] = {{"view", view->typingEffects, view->onComplete, [&] { view->PrintTex(); }},
                            {"module", moudle->typingEffects, moudle->onComplete, [&] { moudle->PrintTex(); }}};
    for (const auto& owner : owners) {
        SCOPED_TRACE(owner.name);
        auto first = std::make_shared<ui::TextField>();
        first->SetText("abcd");
        auto second = std::make_shared<ui::TextField>();
        second->SetText("e");  // one character: typed as soon as it begins
        // Each effect is built on a text field by reference; the two shared pointers keep the
        // fields alive while it types.
        owner.queue = {std::make_shared<ui::TypingEffect>(*first), std::make_shared<ui::TypingEffect>(*second)};
        int completed = 0;
        owner.onComplete = [&] { ++completed; };

        owner.print();
        // The first character appears at once, before a frame has run.
        EXPECT_EQ(first->Text(), "a");
        EXPECT_EQ(completed, 0);
        Seconds(1);
        EXPECT_EQ(first->Text(), "abcd");
        EXPECT_EQ(second->Text(), "e");
        EXPECT_EQ(completed, 1) << "once, after the last effect";
        EXPECT_TRUE(owner.queue.empty());
    }
}

using GameDriverTest = ViewTest;

TEST_F(GameDriverTest, ADelayOfZeroRunsTheActionOnALaterFrameOnce) {
    int calls = 0;
    // Even with no delay the action must not run inside the call; callers can finish their own
    // work first.
    parkour::GameDriver::Ins()->DealyDoAction([&] { ++calls; }, 0);
    EXPECT_EQ(calls, 0);
    engine().RunFrame();
    EXPECT_EQ(calls, 1);
    Seconds(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(GameDriverTest, ADelayWaitsItsSecondsAndAnEmptyActionDoesNothing) {
    int calls = 0;
    auto* gameDriver = parkour::GameDriver::Ins();
    gameDriver->DealyDoAction([&] { ++calls; }, 0.5f);
    // Comes due during the first wait below. Calling an empty std::function would throw, so it has
    // to be skipped.
    gameDriver->DealyDoAction({}, 0.1f);
    // 27 frames fall short of the 30 that 0.5 s needs; the next 6 make 33.
    Seconds(0.45);
    EXPECT_EQ(calls, 0);
    Seconds(0.1);
    EXPECT_EQ(calls, 1);
}

TEST_F(GameDriverTest, TheLastCreatedDriverIsInsAndDestroyingItStopsItsRoutines) {
    int calls = 0;
    driver->DealyDoAction([&] { ++calls; }, 0.2f);
    auto second = parkour::GameDriver::Create(engine());
    EXPECT_EQ(parkour::GameDriver::Ins(), second.get());
    EXPECT_TRUE(second->Object().IsKeptAcrossScenes());
    // Ins already points at the second driver, but the pending action belongs to the first one's
    // object and must end with it.
    driver->Object().Destroy();
    Seconds(0.5);
    EXPECT_EQ(calls, 0);
}

}  // namespace
