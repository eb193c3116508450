/*
 * Answers the game's host calls on the desktop with scheduled messages. Call logs and reports the
 * call, then Schedule posts the answer at once or queues it by due time. A frame hook runs
 * PostDue, which hands the due answers to the link; calls with no matching method get no answer.
 */
#include "host/desktop_host.h"

#include <algorithm>

#include "engine/app_context.h"
#include "hostlink/host_link.h"

namespace parkour {

DesktopHost::DesktopHost(engine::AppContext& context, Options options, Observer observer)
    : engine_(context.GetEngine()),
      link_(context.Single<hostlink::HostLink>()),
      options_(options),
      observer_(std::move(observer)) {
    // Before the HostMessages phase, so an answer that falls due is delivered in that same frame.
    frameHook_ = engine_.AddFrameHook(engine::FramePhase::Input, [this] { PostDue(); });
}

// The hook captures `this`, so it must not outlive the object.
DesktopHost::~DesktopHost() { engine_.RemoveFrameHook(frameHook_); }

void DesktopHost::Call(const hostlink::HostCall& call) {
    std::string line = "host call " + call.method + "(";
    for (std::size_t i = 0; i < call.args.size(); ++i) line += (i ? ", \"" : "\"") + call.args[i] + "\"";
    engine_.GetLog().Info(line + ")");
    // The observer runs before any answer is scheduled, so it sees the call first.
    if (observer_) observer_(call);

    if (call.method == "PlayAdVideo" || call.method == "ShowInterstitialAd") {
        Schedule("onCompleteSeeAd", options_.adSeconds);
    } else if (call.method == "ShowSplashAD") {
        Schedule("onSplashClose", options_.splashSeconds);
    } else if (call.method == "OnLogin") {
        Schedule("onLoginSucess", 0);
    }
}

void DesktopHost::Schedule(const std::string& method, double delay) {
    if (delay <= 0) {
        // Posted directly, so Waiting() does not count it.
        link_.PostToReceiver(method);
        return;
    }
    const double at = engine_.GetClock().UnscaledTime() + delay;
    // Stable among equal times: answers keep the order of their calls.
    auto place = std::upper_bound(waiting_.begin(), waiting_.end(), at,
                                  [](double time, const Pending& answer) { return time < answer.at; });
    waiting_.insert(place, {at, method});
}

void DesktopHost::PostDue() {
    const double now = engine_.GetClock().UnscaledTime();
    // waiting_ is sorted, so the due answers form a prefix: with times 3, 5 and 9 and now at 5,
    // due becomes 2.
    std::size_t due = 0;
    while (due < waiting_.size() && waiting_[due].at <= now) ++due;
    if (due == 0) return;
    // Copied out and erased before posting, so the loop does not depend on waiting_ should a post
    // lead to another Schedule.
    std::vector<Pending> posting(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(due));
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(due));
    for (const auto& answer : posting) link_.PostToReceiver(answer.method);
}

}  // namespace parkour
