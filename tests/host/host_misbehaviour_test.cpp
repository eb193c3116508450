// A host that misbehaves: repeated and unasked-for callbacks, a completion that arrives after
// the player moved on to another ad, unknown methods, odd messages and a flood. One row each,
// each on a fresh context: nothing pays twice, nothing crashes, no frame runs long.

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "host/ad_mgr.h"
#include "host/sdk_controller.h"
#include "host_fixture.h"

namespace {

using parkour::AdMgr;

// A frame of a 60 Hz game with room to spare; a frame that worked through the whole flood would not
// fit. The sanitizers slow each delivered message (and its log line) several times over.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kFrameBudgetSeconds = 0.080;
#else
constexpr double kFrameBudgetSeconds = 0.020;
#endif

class HostMisbehaviourTest;

struct Row {
    const char* name;
    std::function<void(HostMisbehaviourTest&)> act;
    std::vector<std::string> paid;  // reward events raised, in order
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class HostMisbehaviourTest : public host_testing::HostTest, public testing::WithParamInterface<Row> {
public:
    void SetUp() override {
        HostTest::SetUp();
        parkour::CreateHostReceiver(context());
        parkour::SDKController::SetOpenMainView([this] { ++mainViewsOpened; });
    }

    void Request(int adType, int adIndex = 0) {
        AdMgr::Instance().adType = adType;
        AdMgr::Instance().adIndex = adIndex;
        AdMgr::Instance().PlayAd();
    }
    void Post(const std::string& method, const std::string& message = "done") { link().PostToReceiver(method, message); }
    /// One frame, timed on the steady clock: the headless frame clock is fixed and says nothing here.
    void Frame() {
        const auto start = std::chrono::steady_clock::now();
        engine().RunFrame();
        worstFrame = std::max(worstFrame, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }

    int mainViewsOpened = 0;
    double worstFrame = 0;
};

TEST_P(HostMisbehaviourTest, PaysAtMostOnceAndKeepsItsFrames) {
    const Row& row = GetParam();
    row.act(*this);
    for (int i = 0; i < 3; ++i) Frame();  // anything still queued is delivered or dropped
    EXPECT_EQ(raised, row.paid);
    EXPECT_EQ(link().PendingCount(), 0u);
    EXPECT_LT(worstFrame, kFrameBudgetSeconds);

    // Whatever came before, the next request pays once, so no row leaves the ads broken.
    raised.clear();
    Request(AdMgr::TYPE_GET_GIFT);
    Post("onCompleteSeeAd");
    Post("onCompleteSeeAd");
    Frame();
    EXPECT_THAT(raised, testing::ElementsAre("adGetGiftPackge"));
}

const std::string kTooLong(hostlink::HostLink::kMaxMessageBytes + 1, 'x');
const std::string kLongest(hostlink::HostLink::kMaxMessageBytes, 'x');

INSTANTIATE_TEST_SUITE_P(
    Rows, HostMisbehaviourTest,
    testing::Values(
        Row{"EveryCallbackTwice",
            [](HostMisbehaviourTest& t) {
                t.Request(AdMgr::TYPE_RESURRECTION);
                for (const char* method : {"onCompleteSeeAd", "onSplashClose", "onLoginSucess"}) {
                    t.Post(method);
                    t.Post(method);
                }
                t.Frame();
                t.Post("onCompleteSeeAd");  // and once more in a later frame
                t.Frame();
                EXPECT_EQ(t.mainViewsOpened, 4) << "opening the main screen again is harmless";
            },
            {"adResurrection"}},
        Row{"CallbacksWithNoAdRequested",
            [](HostMisbehaviourTest& t) {
                AdMgr::Instance().adType = AdMgr::TYPE_DOUBLE_GLOD;  // left by a screen, never requested
                t.Post("onCompleteSeeAd");
                t.Post("onSplashClose");
                t.Post("onLoginSucess");
            },
            {}},
        Row{"ACompletionAfterASecondRequestOfAnotherTypePaysTheSecond",
            [](HostMisbehaviourTest& t) {
                t.Request(AdMgr::TYPE_GET_SUIT_TIMES, 12);
                t.Frame();
                t.Request(AdMgr::TYPE_GET_TASK, 3);
                t.Post("onCompleteSeeAd");
                t.Frame();
                EXPECT_EQ(AdMgr::Instance().adIndex, 3);
            },
            {"adGetTaskAward"}},
        Row{"UnknownMethodsAndObjectsAreLoggedAndDropped",
            [](HostMisbehaviourTest& t) {
                t.Request(AdMgr::TYPE_DOUBLE_GLOD);
                t.Post("onCompleteSeeAdd");
                t.Post("PlayAdVideo");
                t.Post("");
                t.link().Post({"NoSuchObject", "onCompleteSeeAd", "done"});
                t.Frame();
                EXPECT_TRUE(t.log.HasError({"onCompleteSeeAdd dropped: no active component"}));
                EXPECT_TRUE(t.log.HasError({"PlayAdVideo dropped: no active component"}));
                EXPECT_TRUE(t.log.HasError({"host message dropped: malformed, no method name"}));
                EXPECT_TRUE(t.log.HasError({"dropped: no object named 'NoSuchObject'"}));
                t.Post("onCompleteSeeAd");  // the request is still open
            },
            {"adDoubleGlod"}},
        Row{"AnEmptyMessageIsAnOrdinaryCompletion",
            [](HostMisbehaviourTest& t) {
                t.Request(AdMgr::TYPE_GET_TASK);
                t.Post("onCompleteSeeAd", "");
                t.Post("onSplashClose", "");
            },
            {"adGetTaskAward"}},
        Row{"AMessageOverTheLimitIsDroppedOneAtItPays",
            [](HostMisbehaviourTest& t) {
                t.Request(AdMgr::TYPE_RESURRECTION);
                t.Post("onCompleteSeeAd", kTooLong);
                t.Frame();
                EXPECT_TRUE(t.log.HasError({"malformed"}));
                t.Post("onCompleteSeeAd", kLongest);
            },
            {"adResurrection"}},
        Row{"AFloodOfTenThousandInOneFrame",
            [](HostMisbehaviourTest& t) {
                t.Request(AdMgr::TYPE_RESURRECTION);
                for (int i = 0; i < 10000; ++i) t.Post(i % 2 ? "onCompleteSeeAd" : "onNothing");
                t.Frame();
                EXPECT_TRUE(t.log.HasError({"dropped"}));
                EXPECT_LE(t.log.ErrorCount(), hostlink::HostLink::kMaxPending + 2)
                    << "the messages beyond the limit are counted in one line, not one each";
            },
            {"adResurrection"}}),
    [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
