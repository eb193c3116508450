#pragma once

#include <string>

namespace engine {
class AppContext;
}
namespace hostlink {
class HostLink;
}

namespace parkour {

/// Every call from the game into the host application: fire and forget, by method name. Some
/// are sent only on certain store channels (Global::channel()).
class SdkMgr {
public:
    explicit SdkMgr(engine::AppContext& context);
    static SdkMgr& Ins();

    void InitRewardAd();          ///< "InitRewardAD"
    void InitFullscreenAdCSJ();   ///< "InitInterstitialAd"
    void PlayBannerAd();          ///< "PlayBanner"
    void CloseBannerAd();         ///< "CloseBanner"
    void SdkPlayAdCSJ();          ///< "PlayAdVideo"
    void PlayFullscreenAdCSJ();   ///< "ShowInterstitialAd"
    void SdkClickAd();            ///< "ClickAd" with "0"
    /// "GetAward" with the caller's text: the claimed task's id in decimal.
    void SdkGetAward(const std::string& type);
    void SdkGotoDownload();       ///< "ClickGoto" with "0"
    void PlaySplashAd();          ///< "ShowSplashAD" on "wdj", "oppo", "vivo", "ios"
    void OnLogin();               ///< "OnLogin" on "mi"
    void OnAgreedPrivaty();       ///< "OnAgreedPrivaty" on "mi"
    /// "OnBack" on "mi", "oppo", "vivo"; on the other channels the game quits itself.
    void OnBack();
    void OnJumpMore();            ///< "OnJump" on "oppo"

private:
    engine::AppContext& context_;
    hostlink::HostLink& link_;
};

}  // namespace parkour
