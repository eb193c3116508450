// Ads: the request, the completion report with its sound and reward event, and the receiver.

#include <gmock/gmock.h>

#include "host/ad_mgr.h"
#include "host/sdk_controller.h"
#include "host_fixture.h"
#include "ui/ui_root.h"

namespace {

using parkour::AdMgr;
using parkour::SDKController;
using testing::ElementsAre;
using testing::IsEmpty;

// Drives the ad flow from both ends: a test sets adType on AdMgr, PlayAd sends calls to the
// recording host, and a message posted to the receiver stands for the host's answer. The answer
// restarts a background track and, when a request is open, raises that type's reward event. Posted
// messages wait for the next frame, so checks on `raised` and `heard` come after RunFrame.
class AdTest : public host_testing::HostTest {
public:
    void SetUp() override {
        HostTest::SetUp();
        receiver = &parkour::CreateHostReceiver(context());
    }
    /// The host reports the ad as watched, as a real host does: a message delivered next frame.
    void Complete() {
        link().PostToReceiver("onCompleteSeeAd", "any text");
        engine().RunFrame();
    }
    void PlayBackground(const char* path) {
        context().Single<ui::UiRoot>().PlayBackground(context().Single<engine::AudioSystem>().LoadClip(path));
    }
    SDKController* receiver = nullptr;
};

TEST_F(AdTest, PlayAdAsksForTheAdOfItsTypeThenClicksAndSilencesTheBackground) {
    struct Case {
        int adType;
        const char* method;
    };
    for (const Case c : {Case{0, "PlayAdVideo"}, Case{3, "PlayAdVideo"}, Case{6, "ShowInterstitialAd"}}) {
        SCOPED_TRACE(c.adType);
        // A new recorder for each case keeps the count of two calls from including those of the
        // case before.
        host = std::make_shared<hostlink::RecordingHost>();
        link().SetHost(host);
        heard.clear();
        PlayBackground("Audio/bg1");
        AdMgr::Instance().adType = c.adType;
        AdMgr::Instance().PlayAd();
        ASSERT_EQ(host->Calls().size(), 2u);
        EXPECT_EQ(host->Calls()[0], (hostlink::HostCall{c.method, {}}));
        EXPECT_EQ(host->Calls()[1], (hostlink::HostCall{"ClickAd", {"0"}}));
        EXPECT_THAT(heard, ElementsAre("background play Audio/bg1", "background stop Audio/bg1"));
    }
}

TEST_F(AdTest, ACompletedAdRestartsItsTrackAndRaisesItsRewardEventOnce) {
    struct Case {
        int adType;
        const char* track;
        const char* event;  // nullptr: none
    };
    // Types 1 and 4 come back to Audio/bg and the rest to Audio/bg1; types 0 and 6 restart the
    // music but raise no event.
    const Case cases[] = {
        {0, "Audio/bg1", nullptr},
        {1, "Audio/bg", "adDoubleGlod"},
        {2, "Audio/bg1", "adGetGiftPackge"},
        {3, "Audio/bg1", "adGetSiutTimes"},
        {4, "Audio/bg", "adResurrection"},
        {5, "Audio/bg1", "adGetTaskAward"},
        {6, "Audio/bg1", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.adType);
        raised.clear();
        log.Clear();
        AdMgr::Instance().adType = c.adType;
        AdMgr::Instance().PlayAd();
        // Drops the stop that PlayAd causes when the previous case's track is still playing,
        // leaving just the restart to compare.
        heard.clear();
        Complete();
        EXPECT_THAT(heard, ElementsAre(std::string("background play ") + c.track));
        if (c.event) {
            EXPECT_THAT(raised, ElementsAre(c.event));
        } else {
            EXPECT_THAT(raised, IsEmpty());
        }
        EXPECT_TRUE(log.HasError({"NIVO   " + std::to_string(c.adType)}));
    }
    ASSERT_TRUE(receiver->audioClip && receiver->audioClip1) << "both tracks stay loaded";
}

// The first report closes the request, so the second finds nothing to pay; restarting the track
// does not depend on an open request. `raised` is not cleared on the way, so the final check sees
// one entry for each of the two requests.
TEST_F(AdTest, ASecondReportForOneRequestPaysNothingButStillRestartsTheTrack) {
    AdMgr::Instance().adType = AdMgr::TYPE_RESURRECTION;
    AdMgr::Instance().PlayAd();
    Complete();
    heard.clear();
    Complete();
    EXPECT_THAT(raised, ElementsAre("adResurrection"));
    EXPECT_THAT(heard, ElementsAre("background play Audio/bg"));

    AdMgr::Instance().PlayAd();  // a new request pays again
    Complete();
    EXPECT_THAT(raised, ElementsAre("adResurrection", "adResurrection"));
}

TEST_F(AdTest, AReportBeforeAnyRequestPlaysTheMainTrackAndPaysNothing) {
    AdMgr::Instance().adType = AdMgr::TYPE_GET_GIFT;  // set, but never requested
    Complete();
    EXPECT_THAT(heard, ElementsAre("background play Audio/bg1"));
    EXPECT_THAT(raised, IsEmpty());
}

TEST_F(AdTest, AMalformedHostMessageIsDroppedWithOneLineAndPaysNothing) {
    AdMgr::Instance().adType = AdMgr::TYPE_GET_TASK;
    AdMgr::Instance().PlayAd();
    // One byte over the limit is refused as malformed, while the next message is well formed but
    // names a method that no component has.
    link().PostToReceiver("onCompleteSeeAd", std::string(hostlink::HostLink::kMaxMessageBytes + 1, 'x'));
    link().PostToReceiver("onCompleteSeeAdd");
    engine().RunFrames(2);
    EXPECT_THAT(raised, IsEmpty());
    // Exactly two also shows that PlayAd logs no error itself: the line with the type number comes
    // with the completion.
    EXPECT_EQ(log.ErrorCount(), 2u);
    EXPECT_TRUE(log.HasError({"host message dropped: malformed", "bytes"}));
    EXPECT_TRUE(log.HasError({"onCompleteSeeAdd dropped: no active component"}));
    Complete();  // the request is still open
    EXPECT_THAT(raised, ElementsAre("adGetTaskAward"));
}

TEST_F(AdTest, SplashCloseAndLoginBothOpenTheMainScreen) {
    int opened = 0;
    SDKController::SetOpenMainView([&] { ++opened; });
    link().PostToReceiver("onSplashClose");
    link().PostToReceiver("onLoginSucess", "ok");
    engine().RunFrame();
    EXPECT_EQ(opened, 2);
}

// SetUp creates the receiver but sets no main screen callback, which is the state this relies on.
TEST_F(AdTest, WithoutAMainScreenToOpenTheCallbackOnlyLogs) {
    link().PostToReceiver("onSplashClose");
    engine().RunFrame();
    EXPECT_TRUE(log.HasError({"onSplashClose", "no main screen"}));
}

TEST_F(AdTest, ASecondStartUpFindsTheReceiverAndCreatesNoOther) {
    EXPECT_EQ(&parkour::CreateHostReceiver(context()), receiver);
    int named = 0;
    // The comparison adds 1 for a matching root and 0 otherwise, so a duplicate receiver would
    // give 2.
    for (const auto& root : engine().Roots()) named += root->Name() == SDKController::OBJECT_NAME;
    EXPECT_EQ(named, 1);
    EXPECT_EQ(link().ReceiverName(), "NIVO_HOST_MSG");
    engine().ChangeScene();
    EXPECT_EQ(SDKController::Instance(), receiver) << "the receiver survives scene changes";
}

}  // namespace
