#pragma once

#include <cstdint>

namespace engine {
class AppContext;
}

namespace parkour {

/// The ad request in progress. A screen sets adType (and adIndex for a per-item reward), calls
/// PlayAd, and pays in its listener of the event that SDKController raises when the host
/// reports the ad as watched.
class AdMgr {
public:
    static constexpr int32_t TYPE_DOUBLE_GLOD = 1;
    static constexpr int32_t TYPE_GET_GIFT = 2;
    static constexpr int32_t TYPE_GET_SUIT_TIMES = 3;
    static constexpr int32_t TYPE_RESURRECTION = 4;
    static constexpr int32_t TYPE_GET_TASK = 5;
    /// Interstitials, which pay nothing.
    static constexpr int32_t TYPE_FORCE = 6;

    static AdMgr& Instance();

    /// Type of the ad last requested; kept after the ad ends until the next request sets it.
    int32_t adType = 0;
    /// Config id of the item the last per-item ad was for (types 3 and 5).
    int32_t adIndex = 0;

    /// Asks the host for an ad of adType ("ShowInterstitialAd" for 6, "PlayAdVideo" otherwise),
    /// then sends "ClickAd" and stops the background sound while the ad plays.
    void PlayAd();

    /// Called once per completion report: true for the first report after a PlayAd, false for
    /// any further one, so one request pays at most once.
    bool TakeCompletion();

private:
    bool awaitingCompletion_ = false;
};

}  // namespace parkour
