#pragma once

#include <string>
#include <vector>

#include "hostlink/host.h"

namespace engine {
class AppContext;
class Engine;
}  // namespace engine
namespace hostlink {
class HostLink;
}

namespace parkour {

/// A stand-in for the phone's host application on the desktop: every ad is watched to the end
/// after a short delay, the splash ad closes after a second, the login succeeds, and every call
/// is logged and reported. Answers go to the host link's receiver object, so they arrive at the
/// start of a later frame, never inside the call. Delays are game time.
class DesktopHost final : public hostlink::Host {
public:
    using Observer = hostlink::RecordingHost::Observer;

    struct Options {
        /// From "PlayAdVideo" or "ShowInterstitialAd" to "onCompleteSeeAd"; 0: the next frame.
        double adSeconds = 2;
        /// From "ShowSplashAD" to "onSplashClose".
        double splashSeconds = 1;
    };

    DesktopHost(engine::AppContext& context, Options options, Observer observer = {});
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    void Call(const hostlink::HostCall& call) override;

    /// Answers not yet posted to the link.
    std::size_t Waiting() const { return waiting_.size(); }

private:
    struct Pending {
        double at;  // game time
        std::string method;
    };
    void Schedule(const std::string& method, double delay);
    void PostDue();

    engine::Engine& engine_;
    hostlink::HostLink& link_;
    Options options_;
    Observer observer_;
    std::vector<Pending> waiting_;  // in the order they fall due
    int frameHook_ = 0;
};

}  // namespace parkour
