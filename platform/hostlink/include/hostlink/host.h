#pragma once

#include <functional>
#include <string>
#include <vector>

namespace hostlink {

/// One call into the host application: a method of its current activity, by name, with
/// string arguments.
struct HostCall {
    std::string method;
    std::vector<std::string> args;

    bool operator==(const HostCall&) const = default;
};

/// The application the game runs inside. Calls are fire and forget: nothing comes back from
/// them, and the host answers, if at all, by posting messages to the HostLink. Called on the
/// main thread only.
class Host {
public:
    virtual ~Host() = default;
    virtual void Call(const HostCall& call) = 0;
};

/// Which host a program runs with when there is no real one.
enum class HostMode {
    Recording,  // keeps and reports every call, answers none
    Simulated,  // reports every call and answers the ones it was told to
};

/// Keeps every call, in order, and tells an observer about each: headless runs print them.
class RecordingHost final : public Host {
public:
    using Observer = std::function<void(const HostCall&)>;
    explicit RecordingHost(Observer observer = {}) : observer_(std::move(observer)) {}

    void Call(const HostCall& call) override;
    const std::vector<HostCall>& Calls() const { return calls_; }

private:
    Observer observer_;
    std::vector<HostCall> calls_;
};

/// The seam for the Android build: its bridge supplies the function that calls a method of
/// the current activity by name (a fresh activity handle on every call); the Java side posts
/// the host's messages to HostLink::Post, which any thread may call.
class ActivityHost final : public Host {
public:
    using ActivityCall = std::function<void(const std::string& method, const std::vector<std::string>& args)>;
    explicit ActivityHost(ActivityCall call) : call_(std::move(call)) {}

    void Call(const HostCall& call) override {
        if (call_) call_(call.method, call.args);
    }

private:
    ActivityCall call_;
};

}  // namespace hostlink
