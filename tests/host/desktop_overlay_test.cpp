// The desktop host's overlays: the rewarded ad with its countdown and close button, the splash
// ad, the exit dialog.

#include <gmock/gmock.h>

#include <functional>

#include "engine/system_services.h"
#include "frame/event_config.h"
#include "frame/event_mgr.h"
#include "host/ad_mgr.h"
#include "host/desktop_host.h"
#include "host/desktop_overlay.h"
#include "host/sdk_controller.h"
#include "host/sdk_mgr.h"
#include "screens/gift_packge_window.h"
#include "ui/popup_window.h"
#include "view/ui_mgr.h"
#include "screens_fixture.h"
#include "temp_dir.h"
#include "ui/packages.h"
#include "ui/ui_paths.h"
#include "ui/ui_root.h"
#include "ui/widgets.h"

namespace {

using parkour::AdMgr;
using parkour::DesktopOverlay;
using testing::ElementsAre;
using testing::IsEmpty;

/// The overlay over the desktop host, on the shipped assets.
class DesktopOverlayTest : public screens_testing::ScreensTest {
  public:
    // Puts the overlay between the link and a plain desktop host: it shows ads, splash and exit
    // dialog itself and hands other calls to the inner host. The callback goes to the overlay
    // alone, so `reported` lacks the calls the inner host handles. Answers still travel through
    // the receiver, where they end up in `paid` or `mainOpened`.
    DesktopOverlayTest() {
        auto inner = std::make_shared<parkour::DesktopHost>(context(), parkour::DesktopHost::Options{});
        overlay = std::make_shared<DesktopOverlay>(context(), inner, DesktopOverlay::Options{.adSeconds = 2},
                                                   [this](const hostlink::HostCall& call) { reported.push_back(call.method); });
        context().Single<hostlink::HostLink>().SetHost(overlay);
        parkour::CreateHostReceiver(context());
        parkour::SDKController::SetOpenMainView([this] { ++mainOpened; });
        parkour::EventMgr::Ins().RegisterEvent(parkour::EventConfig::AD_GET_GIFT_PACKGE, [this] { ++paid; });
    }
    void PlayAd() {
        // The gift type raises the one event that `paid` listens for.
        AdMgr::Instance().adType = AdMgr::TYPE_GET_GIFT;
        AdMgr::Instance().PlayAd();
    }
    /// The object at a UI path, as the driver's click finds it; nullptr when it is not on screen.
    ui::UiObject* OnScreen(const std::string& path) {
        std::string error;
        auto* object = context().Single<ui::UiPaths>().Resolve(path, error);
        return object && context().Single<ui::UiPaths>().IsOnScreen(*object) ? object : nullptr;
    }
    std::string Countdown() {
        // The cast gives nullptr for a null pointer as well as for an object of another type, so a
        // missing, hidden or non-text countdown all give the placeholder text.
        auto* text = dynamic_cast<ui::TextField*>(OnScreen("DesktopAdOverlay/countdown"));
        return text ? text->Text() : "<hidden>";
    }

    std::shared_ptr<DesktopOverlay> overlay;
    std::vector<std::string> reported;
    int paid = 0;
    int mainOpened = 0;
};

TEST_F(DesktopOverlayTest, AnAdCountsDownOnTopOfEverythingAndPaysOnceAtItsEnd) {
    PlayAd();
    engine().RunFrame();
    EXPECT_TRUE(overlay->AdShowing());
    EXPECT_EQ(Countdown(), "2");
    auto popups = context().Single<ui::UiRoot>().Popups();
    ASSERT_FALSE(popups.empty());
    EXPECT_EQ(popups.back()->Name(), DesktopOverlay::kAdObject) << "above every game window";
    Seconds(1.1);
    // After 1.1 s and one frame a little under 0.9 s of the 2 s is left, which still reads 1; the
    // next second takes the ad past its end.
    EXPECT_EQ(Countdown(), "1");
    EXPECT_EQ(paid, 0);
    Seconds(1);
    EXPECT_FALSE(overlay->AdShowing());
    EXPECT_EQ(paid, 1);
    // Runs well beyond the ad so that a second completion, if one were pending, would show up in
    // the count.
    Seconds(3);
    EXPECT_EQ(paid, 1);
    EXPECT_THAT(reported, ElementsAre("PlayAdVideo")) << "the desktop host reports the rest";
}

TEST_F(DesktopOverlayTest, TheMusicDucksWhileAnAdShowsHoweverItEnds) {
    auto& root = context().Single<ui::UiRoot>();
    PlayAd();
    Seconds(0.5);
    EXPECT_FLOAT_EQ(root.MusicDuckLevel(), ui::MusicDuck::kDuckedLevel);
    PlayAd();  // asked for again while it shows: still one hold
    // Longer than a whole 2 s ad counted from the second request, so the ad is over whichever
    // request it is timed from. A hold taken twice and released once would keep the level below 1.
    Seconds(2.5);
    EXPECT_FALSE(overlay->AdShowing());
    EXPECT_FLOAT_EQ(root.MusicDuckLevel(), 1.0f) << "watched to the end";
    PlayAd();
    Seconds(0.5);
    EXPECT_TRUE(overlay->Back());
    Seconds(0.5);
    EXPECT_FLOAT_EQ(root.MusicDuckLevel(), 1.0f) << "closed early";
}

TEST_F(DesktopOverlayTest, AGameWindowOpenedUnderAHostScreenStaysUnderIt) {
    // The gift window opens right after the interstitial ad its button asks for.
    for (const char* call : {"ShowInterstitialAd", "ShowSplashAD", "OnBack"}) {
        SCOPED_TRACE(call);
        context().Single<hostlink::HostLink>().CallHost(call);
        // The game window is opened second, yet is expected at the front of the list, which is the
        // bottom of the stack; the host's screen stays at the back, on top.
        parkour::UIMgr::Ins().showWindow<parkour::GiftPackgeWindow>();
        engine().RunFrame();
        auto popups = context().Single<ui::UiRoot>().Popups();
        ASSERT_EQ(popups.size(), 2u);
        ASSERT_EQ(popups.front(), parkour::UIMgr::Ins().FindWindow<parkour::GiftPackgeWindow>().get());
        // What the player sees and touches at the centre is the host's screen.
        const ui::UiObject* hit = context().Single<ui::UiRoot>().ObjectAt(ui::UiRoot::kDesignSize * 0.5f);
        while (hit != nullptr && hit != popups.back()) hit = hit->Parent();
        // The walk up the parents ends at the host's screen when the touched object lies inside
        // it; otherwise it runs out at nullptr and the comparison fails.
        EXPECT_EQ(hit, popups.back());
        EXPECT_TRUE(popups.back()->AlwaysOnTop());
        // Empties the screen for the next call, since each round expects exactly two popups.
        for (auto* popup : popups) popup->HideImmediately();
    }
}

TEST_F(DesktopOverlayTest, ClosingTheAdEarlyPaysNothingAndTheNextAdStillPays) {
    PlayAd();
    Seconds(1);
    auto* close = OnScreen("DesktopAdOverlay/close");
    ASSERT_NE(close, nullptr);
    close->OnClick().Call();
    EXPECT_FALSE(overlay->AdShowing());
    // Takes the time to 4 s, past the 2 s at which the closed ad would have completed.
    Seconds(3);
    EXPECT_EQ(paid, 0);

    PlayAd();
    Seconds(2.1);
    EXPECT_EQ(paid, 1);
}

TEST_F(DesktopOverlayTest, BackClosesTheAdEarly) {
    PlayAd();
    engine().RunFrame();
    // Back returns true when it closed something and false when nothing was open, which the last
    // check relies on.
    EXPECT_TRUE(overlay->Back());
    Seconds(3);
    EXPECT_EQ(paid, 0);
    EXPECT_FALSE(overlay->Back()) << "nothing left to close";
}

TEST_F(DesktopOverlayTest, TheSplashAdClosesAfterOneSecond) {
    context().Single<hostlink::HostLink>().CallHost("ShowSplashAD");
    engine().RunFrame();
    EXPECT_NE(OnScreen("DesktopSplashAd/title"), nullptr);
    // Stays below the one second of the splash; the further 0.3 s crosses it, and closing opens
    // the main screen once.
    Seconds(0.8);
    EXPECT_EQ(mainOpened, 0);
    Seconds(0.3);
    EXPECT_EQ(OnScreen("DesktopSplashAd/title"), nullptr);
    EXPECT_EQ(mainOpened, 1);
}

TEST_F(DesktopOverlayTest, OnBackAsksAndStayingKeepsTheGame) {
    context().Single<hostlink::HostLink>().CallHost("OnBack");
    auto* stay = OnScreen("DesktopExitDialog/stay");
    ASSERT_NE(stay, nullptr);
    ASSERT_NE(OnScreen("DesktopExitDialog/quit"), nullptr);
    stay->OnClick().Call();
    EXPECT_FALSE(overlay->ExitDialogShowing());
    EXPECT_FALSE(context().Single<engine::SystemServices>().QuitRequested());

    context().Single<hostlink::HostLink>().CallHost("OnBack");
    EXPECT_TRUE(overlay->Back()) << "the back key stays too";
    EXPECT_FALSE(context().Single<engine::SystemServices>().QuitRequested());
}

TEST_F(DesktopOverlayTest, TheExitDialogWearsTheGamesPopupPictures) {
    context().Single<hostlink::HostLink>().CallHost("OnBack");
    auto* dialog = dynamic_cast<ui::UiComponent*>(OnScreen("DesktopExitDialog"));
    ASSERT_NE(dialog, nullptr);
    int pictures = 0;
    // Held in a std::function so that the lambda can call itself for each child; it captures
    // itself by reference and is used within this scope.
    std::function<void(const ui::UiObject&)> visit = [&](const ui::UiObject& object) {
        if (const auto* image = dynamic_cast<const ui::Image*>(&object)) {
            // An image holds a package address, so it is turned into a file path before the
            // resource roots are searched for a matching PNG.
            const std::string path = context().Single<ui::UiPackages>().PicturePath(image->Url());
            static constexpr std::string_view kPng[] = {".png"};
            EXPECT_TRUE(engine().GetResources().Resolve(path, kPng).has_value()) << image->Name() << ": " << path;
            ++pictures;
        }
        // The dimmed screen behind is the only plain shape: no bare white box.
        if (dynamic_cast<const ui::Shape*>(&object)) {
            EXPECT_EQ(object.Name(), "bg");
        }
        if (const auto* component = dynamic_cast<const ui::UiComponent*>(&object)) {
            for (const auto& child : component->Children()) visit(*child);
        }
    };
    visit(*dialog);
    EXPECT_GE(pictures, 3) << "the frame and both buttons";
}

TEST_F(DesktopOverlayTest, QuittingFromTheExitDialogEndsTheGame) {
    context().Single<hostlink::HostLink>().CallHost("OnBack");
    // Quitting sets the request flag rather than ending the process, so the test can go on to read
    // it.
    OnScreen("DesktopExitDialog/quit")->OnClick().Call();
    EXPECT_TRUE(context().Single<engine::SystemServices>().QuitRequested());
    EXPECT_FALSE(overlay->ExitDialogShowing());
}

// Depends on the default channel "mi", on which OnLogin is sent to the host at all.
TEST_F(DesktopOverlayTest, OtherCallsGoToTheDesktopHost) {
    parkour::SdkMgr::Ins().OnLogin();  // the desktop host answers the login at once
    engine().RunFrame();
    EXPECT_EQ(mainOpened, 1);
    EXPECT_THAT(reported, IsEmpty()) << "the desktop host reports its own calls";
}

/// Without the overlay package: one log line, and the answers still come, unseen.
class DesktopOverlayWithoutPackageTest : public testing_support::EngineTest {
  public:
    // The roots are replaced before a test creates the overlay, so its package cannot be found.
    // The directory is a member, so it exists by the time this body runs.
    DesktopOverlayWithoutPackageTest() {
        engine().GetResources().SetRoots({empty.Path()});
        log.AllowError({"resource not found: Audio/"});  // nor any music
        parkour::CreateHostReceiver(context());
        parkour::EventMgr::Ins().RegisterEvent(parkour::EventConfig::AD_GET_GIFT_PACKGE, [this] { ++paid; });
    }
    testing_support::TempDir empty;
    int paid = 0;
};

TEST_F(DesktopOverlayWithoutPackageTest, AdsAreStillPaidUnseen) {
    // With no inner host the overlay gives the ad's answer itself after 0.5 s.
    auto overlay = std::make_shared<DesktopOverlay>(context(), nullptr, DesktopOverlay::Options{.adSeconds = 0.5});
    context().Single<hostlink::HostLink>().SetHost(overlay);
    EXPECT_TRUE(log.HasError({DesktopOverlay::kPackagePath}));
    EXPECT_EQ(log.ErrorCount(), 1u);
    AdMgr::Instance().adType = AdMgr::TYPE_GET_GIFT;
    AdMgr::Instance().PlayAd();
    EXPECT_FALSE(overlay->AdShowing());
    // 40 frames at 60 Hz are about 0.67 s, enough for the 0.5 s delay and the delivery of the
    // answer in a frame.
    engine().RunFrames(40);
    EXPECT_EQ(paid, 1);
    context().Single<hostlink::HostLink>().CallHost("OnBack");
    EXPECT_FALSE(overlay->ExitDialogShowing()) << "logged, and the game goes on";
    EXPECT_TRUE(log.HasError({"DesktopOverlay: no exit dialog to show"}));
}

}  // namespace
