// The touch layer's effects and their holders, and the self-closing tips.

#include <gmock/gmock.h>

#include "engine/input.h"
#include "engine/scene_object.h"
#include "engine/screen.h"
#include "screens/game_tips_view.h"
#include "screens/privacy_view.h"
#include "screens/tips_view.h"
#include "screens/touch_screen_view.h"
#include "screens_fixture.h"
#include "ui/graph_holder.h"
#include "ui/ui_component.h"
#include "ui/ui_root.h"
#include "ui/widgets.h"

namespace {

// Feeds pointer events and tip texts to the real views and checks, as game time passes, what
// appears and when it goes again. A tap goes through the input queue, is taken up in the next
// frame, and makes the touch layer add a holder among its children, whose wrapper carries the
// effect. The tip tests go through the view manager instead and look the view up again, because
// one tips view is hidden and reused. Both fixtures prepare the views in their constructors,
// before anything is shown.
class TouchScreenViewTest : public screens_testing::ScreensTest {
  public:
    TouchScreenViewTest() { PrepareViews(); }

    std::shared_ptr<parkour::TouchScreenView> Open() {
        auto view = mgr().showNextView<parkour::TouchScreenView>();
        engine().RunFrame();
        return view;
    }
    /// A press and release, each in a frame of its own.
    void Tap(glm::vec2 pixel) {
        auto& input = context().Single<engine::Input>();
        input.QueuePointerDown(pixel);
        engine().RunFrame();
        input.QueuePointerUp(pixel);
        engine().RunFrame();
    }
    std::vector<ui::GraphHolder*> Holders(parkour::TouchScreenView& view) {
        std::vector<ui::GraphHolder*> out;
        // Looks at direct children only. The pointers do not own the holders, so the list has to
        // be fetched again after time has passed.
        for (const auto& child : view.ui->Children()) {
            if (auto* holder = dynamic_cast<ui::GraphHolder*>(child.get())) out.push_back(holder);
        }
        return out;
    }
};

TEST_F(TouchScreenViewTest, ATouchPlacesOneEffectUnderTheFingerForTwoSecondsThenItsHolderGoesToo) {
    auto view = Open();
    ASSERT_EQ(parkour::TouchScreenView::Ins(), view.get());
    ASSERT_NE(view->effectTemplate, nullptr);

    Tap({200, 900});
    auto holders = Holders(*view);
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_EQ(holders[0]->Position(), glm::vec2(200, 900)) << "headless screens have the design size";
    EXPECT_EQ(holders[0]->Size(), glm::vec2(100, 100));
    ASSERT_NE(holders[0]->Wrapper()->Target(), nullptr);
    auto effect = holders[0]->Wrapper()->Target()->Shared();  // held: the holder lets it go
    EXPECT_TRUE(effect->ActiveInHierarchy());

    Seconds(1.8);
    EXPECT_EQ(Holders(*view).size(), 1u);
    // 1.8 s and then 2.1 s after the tap bracket the effect's two seconds.
    Seconds(0.3);
    EXPECT_TRUE(effect->IsDestroyed());
    EXPECT_TRUE(Holders(*view).empty()) << "an empty holder is removed once its effect has gone";
    EXPECT_EQ(view->EffectCount(), 0);
}

TEST_F(TouchScreenViewTest, QuickTouchesEachAddAnEffectAndAScaledScreenMapsToDesignUnits) {
    auto view = Open();
    // Half the design size on both axes, so pixels count double in design units: the tap at (10,
    // 20) lands at (20, 40) and the one at (350, 630) at (700, 1260).
    context().Single<engine::Screen>().SetSize(360, 640);
    Tap({10, 20});
    Tap({180, 320});
    Tap({350, 630});
    auto holders = Holders(*view);
    ASSERT_EQ(holders.size(), 3u);
    EXPECT_EQ(holders[0]->Position(), glm::vec2(20, 40));
    EXPECT_EQ(holders[1]->Position(), glm::vec2(360, 640));
    EXPECT_EQ(holders[2]->Position(), glm::vec2(700, 1260));
    Seconds(2.2);
    EXPECT_TRUE(Holders(*view).empty());
}

TEST_F(TouchScreenViewTest, TheLayerTakesNoClicksFromTheScreensBelow) {
    auto view = Open();
    auto privacy = mgr().showNextView<parkour::PrivacyView>();
    // The touch layer must really lie on top, otherwise finding the button below would prove
    // nothing.
    ASSERT_GT(view->SortingOrder(), privacy->SortingOrder());
    auto* agree = privacy->SearchChild("n14");
    auto& root = context().Single<ui::UiRoot>();
    EXPECT_EQ(root.ObjectAt(agree->CenterInRoot()), agree);
}

TEST_F(TouchScreenViewTest, WithoutItsTemplateATouchShowsNothing) {
    std::filesystem::path empty = data->Path() / "empty";
    std::filesystem::create_directories(empty);
    // The first root is searched before the shipped assets, so the cut-off template written next
    // hides the good one. Both steps come before Open, whose view already has its template settled
    // when it returns.
    engine().GetResources().SetRoots({empty, PARKOUR_ASSETS_DIR});
    data->Write("empty/Game/Fx/common_touch.json", "{\"name\": ");
    auto view = Open();
    EXPECT_EQ(view->effectTemplate, nullptr);
    EXPECT_TRUE(log.HasError({"resource is not valid JSON: Game/Fx/common_touch"}));
    Tap({100, 100});
    EXPECT_TRUE(Holders(*view).empty());
}

class TipsViewTest : public screens_testing::ScreensTest {
  public:
    TipsViewTest() { PrepareViews(); }
    std::string Text() {
        auto tips = mgr().findView<parkour::TipsView>();
        // Gives an empty text when there is no tips view or no text field yet, so a comparison
        // fails plainly instead of crashing on a null pointer.
        return tips && tips->context ? tips->context->Text() : "";
    }
};

TEST_F(TipsViewTest, ATipShowsItsTextOverTheScreenForAboutASecondThenHidesForReuse) {
    mgr().showNextView<parkour::PrivacyView>();
    mgr().ShowTipsView("无复活次数！");
    auto tips = mgr().findView<parkour::TipsView>();
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(Text(), "无复活次数！");
    EXPECT_TRUE(mgr().findView<parkour::PrivacyView>()->IsShown()) << "a pop-up over the screen";
    Seconds(1.1);
    EXPECT_TRUE(tips->IsShown());
    // Shown at 1.1 s and hidden at 1.3 s, so the tip closes between the two.
    Seconds(0.2);
    EXPECT_FALSE(tips->IsShown());

    mgr().ShowTipsView("角色解锁成功");
    // The same object as before: the hidden view is shown again, not replaced by a new one.
    EXPECT_EQ(mgr().findView<parkour::TipsView>(), tips);
    EXPECT_EQ(Text(), "角色解锁成功");
    EXPECT_TRUE(tips->IsShown());
}

TEST_F(TipsViewTest, ASecondTipWithinASecondReplacesTheTextAtOnceAndTheFirstTipsSecondStillCloses) {
    mgr().ShowTipsView("first");
    Seconds(0.5);
    mgr().ShowTipsView("second");
    EXPECT_EQ(Text(), "second");
    Seconds(0.75);  // 1.25 s after the first tip, 0.75 s after the second
    EXPECT_FALSE(mgr().findView<parkour::TipsView>()->IsShown());
    // Carries the clock past the second tip's own second as well, and the view is still hidden.
    Seconds(1);
    EXPECT_FALSE(mgr().findView<parkour::TipsView>()->IsShown());
}

TEST_F(TipsViewTest, GameTipsClosesWithItsHideAnimationFromEitherButton) {
    for (const char* button : {"n0", "n1"}) {
        auto view = mgr().showNextPopupView<parkour::GameTipsView>();
        Seconds(0.3);
        ASSERT_TRUE(view->IsShown());
        view->SearchChild(button)->OnClick().Call();
        // The hide animation ends between 0.1 and 0.3 s after the press. The view counts as shown
        // until then, so the next button's turn starts only after it has closed.
        Seconds(0.1);
        EXPECT_TRUE(view->IsShown()) << button << ": still animating";
        Seconds(0.2);
        EXPECT_FALSE(view->IsShown()) << button;
    }
}

}  // namespace
