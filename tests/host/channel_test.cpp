// The outgoing host calls by store channel.

#include <gmock/gmock.h>

#include "engine/system_services.h"
#include "host/channel.h"
#include "host/sdk_mgr.h"
#include "host_fixture.h"

namespace {

using parkour::Global;
using parkour::SdkMgr;
using testing::ElementsAre;
using testing::ElementsAreArray;

using ChannelTest = host_testing::HostTest;

// Makes the same five SdkMgr calls on each channel and compares which of them reach the host. On
// "oppo", for example, login and consent send nothing, so the five calls leave three:
// ShowSplashAD, OnBack, OnJump. The two rows without OnBack, "wdj" and "ios", are the ones that
// end with a quit request.
TEST_F(ChannelTest, TheStartUpAndBackCallsSentOnEachChannel) {
    struct Case {
        const char* channel;
        std::vector<std::string> sent;  // of splash, login, consent, back, more
        bool quits;
    };
    const Case cases[] = {
        {"mi", {"OnLogin", "OnAgreedPrivaty", "OnBack"}, false},
        {"oppo", {"ShowSplashAD", "OnBack", "OnJump"}, false},
        {"vivo", {"ShowSplashAD", "OnBack"}, false},
        {"wdj", {"ShowSplashAD"}, true},
        {"ios", {"ShowSplashAD"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        engine::AppContext fresh(testing_support::TestConfig());  // the channel is set once per process
        // The fresh context has a link of its own, so the recorder made by the fixture would not
        // see these calls.
        auto recording = std::make_shared<hostlink::RecordingHost>();
        fresh.Single<hostlink::HostLink>().SetHost(recording);
        ASSERT_TRUE(Global::SetChannel(c.channel));
        auto& sdk = SdkMgr::Ins();
        sdk.PlaySplashAd();
        sdk.OnLogin();
        sdk.OnAgreedPrivaty();
        sdk.OnBack();
        sdk.OnJumpMore();
        std::vector<std::string> methods;
        for (const auto& call : recording->Calls()) methods.push_back(call.method);
        EXPECT_THAT(methods, ElementsAreArray(c.sent));
        EXPECT_EQ(fresh.Single<engine::SystemServices>().QuitRequested(), c.quits);
    }
}

// A refused name returns false, is logged, and leaves the current channel as it was.
TEST_F(ChannelTest, TheDefaultChannelIsMiAndAnUnknownOneIsRefused) {
    EXPECT_EQ(Global::channel(), "mi");
    EXPECT_FALSE(Global::SetChannel("huawei"));
    EXPECT_EQ(Global::channel(), "mi");
    EXPECT_TRUE(log.HasError({"huawei"}));
}

// The recorded list is compared for order, method and arguments together. The number 12 travels as
// the string "12", and ClickGoto carries a "0" that the caller does not pass.
TEST_F(ChannelTest, CallsSentOnEveryChannelCarryTheirArguments) {
    auto& sdk = SdkMgr::Ins();
    sdk.InitRewardAd();
    sdk.InitFullscreenAdCSJ();
    sdk.PlayBannerAd();
    sdk.CloseBannerAd();
    sdk.SdkGetAward(std::to_string(12));
    sdk.SdkGotoDownload();
    EXPECT_THAT(host->Calls(), ElementsAre(hostlink::HostCall{"InitRewardAD", {}}, hostlink::HostCall{"InitInterstitialAd", {}},
                                           hostlink::HostCall{"PlayBanner", {}}, hostlink::HostCall{"CloseBanner", {}},
                                           hostlink::HostCall{"GetAward", {"12"}}, hostlink::HostCall{"ClickGoto", {"0"}}));
}

}  // namespace
