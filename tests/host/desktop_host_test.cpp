// The desktop stand-in for the host application.

#include <gmock/gmock.h>

#include "host/ad_mgr.h"
#include "host/channel.h"
#include "host/desktop_host.h"
#include "host/sdk_controller.h"
#include "host/sdk_mgr.h"
#include "host_fixture.h"

namespace {

using parkour::AdMgr;
using parkour::DesktopHost;
using parkour::SDKController;
using testing::ElementsAre;
using testing::IsEmpty;

// Replaces the recording host with a DesktopHost that answers calls by itself, some after a delay
// in game time. Each test starts with Use, since until then `desktop` is null and calls go to the
// recorder. Answers pass through the receiver, so their effect shows up in `raised` or `opened`,
// while `reported` lists the calls made.
class DesktopHostTest : public host_testing::HostTest {
public:
    void Use(DesktopHost::Options options) {
        desktop = std::make_shared<DesktopHost>(context(), options,
                                                [this](const hostlink::HostCall& call) { reported.push_back(call.method); });
        link().SetHost(desktop);
        parkour::CreateHostReceiver(context());
        SDKController::SetOpenMainView([this] { opened.push_back(engine().GetClock().Time()); });
    }
    std::shared_ptr<DesktopHost> desktop;
    std::vector<std::string> reported;
    std::vector<double> opened;  // game times
};

TEST_F(DesktopHostTest, AnAdIsWatchedToTheEndAfterTheDelay) {
    Use({.adSeconds = 2});
    AdMgr::Instance().adType = AdMgr::TYPE_GET_GIFT;
    AdMgr::Instance().PlayAd();
    // Stops short of the 2 s delay; the next step brings the total to 2.1 s, just past it.
    RunFor(1.9);
    EXPECT_THAT(raised, IsEmpty());
    RunFor(0.2);
    EXPECT_THAT(raised, ElementsAre("adGetGiftPackge"));
    EXPECT_THAT(reported, ElementsAre("PlayAdVideo", "ClickAd"));
    EXPECT_EQ(desktop->Waiting(), 0u);
}

TEST_F(DesktopHostTest, WithNoDelayAnAdCompletesInTheNextFrameNeverInsideTheCall) {
    Use({.adSeconds = 0});
    AdMgr::Instance().adType = AdMgr::TYPE_FORCE;
    AdMgr::Instance().PlayAd();
    AdMgr::Instance().adType = AdMgr::TYPE_GET_TASK;  // nothing pairs a report with its request
    AdMgr::Instance().PlayAd();
    // A completion would restart a track, so an empty sound list shows that neither call was
    // answered inside PlayAd.
    EXPECT_THAT(heard, IsEmpty()) << "nothing answered yet";
    engine().RunFrame();
    EXPECT_THAT(raised, ElementsAre("adGetTaskAward")) << "two reports of one open request pay once";
}

TEST_F(DesktopHostTest, TheSplashClosesAfterASecondAndTheLoginSucceedsAtOnce) {
    Use({});
    // The default channel sends no splash call, so the test moves to one that does, and later back
    // to "mi", which sends the login that "vivo" leaves out.
    parkour::Global::SetChannel("vivo");
    parkour::SdkMgr::Ins().PlaySplashAd();
    RunFor(0.95);
    EXPECT_THAT(opened, IsEmpty());
    RunFor(0.1);
    ASSERT_EQ(opened.size(), 1u);
    // The answer falls on a frame boundary, so it may be off by one 60 Hz frame.
    EXPECT_NEAR(opened[0], 1.0, 1.0 / 60 + 1e-9);

    parkour::Global::SetChannel("mi");
    parkour::SdkMgr::Ins().OnLogin();
    engine().RunFrame();
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(DesktopHostTest, EveryCallIsLoggedWithItsArguments) {
    Use({});
    parkour::SdkMgr::Ins().SdkGetAward("12");
    parkour::SdkMgr::Ins().PlayBannerAd();
    EXPECT_THAT(reported, ElementsAre("GetAward", "PlayBanner"));
    std::vector<std::string> lines;
    for (const auto& line : log.lines) lines.push_back(line.text);
    EXPECT_THAT(lines, ElementsAre("host call GetAward(\"12\")", "host call PlayBanner()"));
}

}  // namespace
