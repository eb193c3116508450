// The privacy screen's pages, agreeing and declining, and the splash routine.

#include <gmock/gmock.h>

#include "engine/system_services.h"
#include "screens/privacy_view.h"
#include "screens/splash_view.h"
#include "screens_fixture.h"
#include "ui/ui_component.h"
#include "view/normal_info.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Drives the privacy screen and the splash screen through the view manager, checking pages, the
// saved consent, the quit request and the calls the host receives. Agreeing passes control from
// the privacy screen to the host, then to the splash, then to the save, and the tests pin that
// order. The splash in turn waits a second before it asks for the login, and hiding it cancels the
// wait.
class PrivacyViewTest : public screens_testing::ScreensTest {
  public:
    PrivacyViewTest() { PrepareViews(); }

    std::shared_ptr<parkour::PrivacyView> Open() { return mgr().showNextView<parkour::PrivacyView>(); }
    // Insists that the button is visible on the current page, so a test must reach the right page
    // before it presses.
    void Click(parkour::BaseView& view, const char* child) {
        auto* button = view.SearchChild(child);
        ASSERT_NE(button, nullptr) << child;
        ASSERT_TRUE(button->VisibleInTree())
            << child << " is hidden on page " << view.controller->SelectedIndex();
        button->OnClick().Call();
    }
};

TEST_F(PrivacyViewTest, TheTextButtonsSwitchPagesAndTheirBackButtonsReturnToTheConsentPage) {
    auto view = Open();
    ASSERT_NE(view->controller, nullptr);
    struct Case {
        const char* button;
        int page;
    };
    // The order matters: each button is pressed on the page the one before it led to. n8 opens
    // page 1, where n20 leads back to 0, and n10 opens page 2, where n29 does the same.
    for (const Case c : {Case{"n8", 1}, Case{"n20", 0}, Case{"n10", 2}, Case{"n29", 0}}) {
        Click(*view, c.button);
        EXPECT_EQ(view->controller->SelectedIndex(), c.page) << c.button;
    }
}

TEST_F(PrivacyViewTest, EachPageShowsOnlyItsOwnButtons) {
    auto view = Open();
    struct Case {
        int page;
        std::vector<std::string> shown;
    };
    const std::vector<std::string> all = {"n1", "n8", "n10", "n12", "n14", "n20", "n29"};
    // Page 3 offers the two text buttons and the close button n1, but neither n12 nor n14, so
    // consent cannot be given or declined there.
    for (const auto& c : {Case{0, {"n8", "n10", "n12", "n14"}}, Case{1, {"n20"}}, Case{2, {"n29"}},
                          Case{3, {"n1", "n8", "n10"}}}) {
        view->SwitchController(c.page);
        std::vector<std::string> shown;
        for (const auto& name : all) {
            if (view->SearchChild(name)->Visible()) shown.push_back(name);
        }
        EXPECT_EQ(shown, c.shown) << "page " << c.page;
    }
}

TEST_F(PrivacyViewTest, AgreeingTellsTheHostFirstThenShowsTheSplashThenSavesTheConsent) {
    parkour::GameData::Instance().Save();  // start-up has read (and so created) the save
    auto view = Open();
    // Both start at values the checks reject, so the test also fails if the host is never called.
    bool splashAtCall = true;
    int savedAtCall = -1;
    // Runs inside the host call itself and so captures the state at that moment: no splash view
    // yet, and the consent still saved as 0.
    auto observing = std::make_shared<hostlink::RecordingHost>([&](const hostlink::HostCall&) {
        splashAtCall = mgr().findView<parkour::SplashView>() != nullptr;
        savedAtCall = SavedPrivacyType();
    });
    context().Single<hostlink::HostLink>().SetHost(observing);

    Click(*view, "n14");

    ASSERT_THAT(observing->Calls(), testing::SizeIs(1));
    EXPECT_EQ(observing->Calls()[0].method, "OnAgreedPrivaty");
    EXPECT_FALSE(splashAtCall);
    EXPECT_EQ(savedAtCall, 0);
    EXPECT_THAT(Views(), ElementsAre("PrivacyView:1:hidden", "SplashView:2"));
    EXPECT_EQ(SavedPrivacyType(), 1);
    EXPECT_EQ(parkour::GameData::Instance().Save().privacyType, 1);
}

TEST_F(PrivacyViewTest, DecliningQuitsAndSavesNothing) {
    auto view = Open();
    // Compared with the value from before the press, so the test does not depend on what a fresh
    // save holds.
    const int before = SavedPrivacyType();
    Click(*view, "n12");
    EXPECT_TRUE(context().Single<engine::SystemServices>().QuitRequested());
    EXPECT_EQ(SavedPrivacyType(), before);
    EXPECT_THAT(HostMethods(), IsEmpty());
}

TEST_F(PrivacyViewTest, OpenedFromTheMainScreenItStartsOnPage3AndItsCloseButtonHidesItForReuse) {
    // The type in NormalInfo picks the first page: 1 opens page 3, while 0 opens the consent page.
    parkour::NormalInfo info;
    info.type = 1;
    auto view = mgr().showNextPopupView<parkour::PrivacyView, parkour::NormalInfo>(info);
    EXPECT_EQ(view->controller->SelectedIndex(), 3);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(view->ui->Alpha(), 1) << "the open animation has played";

    Click(*view, "n1");
    Seconds(0.3);
    EXPECT_FALSE(view->IsShown());
    EXPECT_EQ(mgr().findView<parkour::PrivacyView>(), view) << "hidden, still managed";

    info.type = 0;
    // The hidden view is used again, and its page must follow the new payload instead of staying
    // on 3.
    EXPECT_EQ((mgr().showNextPopupView<parkour::PrivacyView, parkour::NormalInfo>(info)), view);
    EXPECT_EQ(view->controller->SelectedIndex(), 0);
}

TEST_F(PrivacyViewTest, APayloadThatIsNotANormalInfoIsLoggedAndShowsTheConsentPage) {
    auto view = mgr().showNextPopupView<parkour::PrivacyView, int>(7);
    EXPECT_EQ(view->controller->SelectedIndex(), 0);
    EXPECT_TRUE(log.HasError({"PrivacyView", "NormalInfo"}));
}

class SplashViewTest : public screens_testing::ScreensTest {
  public:
    SplashViewTest() { PrepareViews(); }
};

TEST_F(SplashViewTest, OneSecondAfterEachShowItAsksForTheLogin) {
    mgr().showNextView<parkour::SplashView>();
    // The waits add up to 1.05 seconds, with one check just before the second is over and one just
    // after.
    Seconds(0.95);
    EXPECT_THAT(HostMethods(), IsEmpty());
    Seconds(0.1);
    EXPECT_THAT(HostMethods(), ElementsAre("OnLogin"));
}

TEST_F(SplashViewTest, HiddenOrReleasedBeforeTheSecondItSendsNothing) {
    auto splash = mgr().showNextView<parkour::SplashView>();
    Seconds(0.5);
    // The view is hidden halfway through its second in two ways, by its own Hide and by the
    // manager. The full second waited after each would bring out a login request that had
    // survived.
    splash->Hide();
    Seconds(1);
    mgr().showNextView<parkour::SplashView>();
    Seconds(0.5);
    mgr().HideView<parkour::SplashView>();
    Seconds(1);
    EXPECT_THAT(HostMethods(), IsEmpty());
}

}  // namespace
