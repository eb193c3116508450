/*
 * Sends the game's requests to the host application through HostLink, by method name and with at
 * most one text argument. Nothing is returned here: an answer, such as the end of an ad, arrives
 * later at SDKController. The calls below the plain ones first compare the current channel with a
 * fixed list, at each call.
 */
#include "host/sdk_mgr.h"

#include <initializer_list>

#include "engine/app_context.h"
#include "engine/system_services.h"
#include "host/channel.h"
#include "hostlink/host_link.h"

namespace parkour {

namespace {

bool ChannelIsOneOf(std::initializer_list<const char*> channels) {
    for (const char* channel : channels) {
        if (Global::channel() == channel) return true;
    }
    return false;
}

}  // namespace

SdkMgr::SdkMgr(engine::AppContext& context) : context_(context), link_(context.Single<hostlink::HostLink>()) {}

SdkMgr& SdkMgr::Ins() { return engine::AppContext::Current().Single<SdkMgr>(); }

void SdkMgr::InitRewardAd() { link_.CallHost("InitRewardAD"); }
void SdkMgr::InitFullscreenAdCSJ() { link_.CallHost("InitInterstitialAd"); }
void SdkMgr::PlayBannerAd() { link_.CallHost("PlayBanner"); }
void SdkMgr::CloseBannerAd() { link_.CallHost("CloseBanner"); }
// This and "ShowInterstitialAd" are both answered by "onCompleteSeeAd", so the receiver tells the
// ads apart by AdMgr's adType, not by the message.
void SdkMgr::SdkPlayAdCSJ() { link_.CallHost("PlayAdVideo"); }
void SdkMgr::PlayFullscreenAdCSJ() { link_.CallHost("ShowInterstitialAd"); }
void SdkMgr::SdkClickAd() { link_.CallHost("ClickAd", "0"); }
void SdkMgr::SdkGetAward(const std::string& type) { link_.CallHost("GetAward", type); }
void SdkMgr::SdkGotoDownload() { link_.CallHost("ClickGoto", "0"); }

void SdkMgr::PlaySplashAd() {
    // On any other channel nothing is sent, so the caller cannot count on "onSplashClose" to open
    // the main screen there.
    if (ChannelIsOneOf({Channel::WDJ, Channel::OPPO, Channel::VIVO, Channel::IOS})) link_.CallHost("ShowSplashAD");
}

void SdkMgr::OnLogin() {
    if (ChannelIsOneOf({Channel::MI})) link_.CallHost("OnLogin");
}

void SdkMgr::OnAgreedPrivaty() {
    if (ChannelIsOneOf({Channel::MI})) link_.CallHost("OnAgreedPrivaty");
}

void SdkMgr::OnBack() {
    // Here the host decides whether the game ends, so this call returns with the game still
    // running.
    if (ChannelIsOneOf({Channel::MI, Channel::OPPO, Channel::VIVO})) {
        link_.CallHost("OnBack");
    } else {
        // These channels have no exit dialog of their own.
        context_.Single<engine::SystemServices>().Quit();
    }
}

void SdkMgr::OnJumpMore() {
    if (ChannelIsOneOf({Channel::OPPO})) link_.CallHost("OnJump");
}

}  // namespace parkour
