/*
 * Passes calls out to the host and brings its messages into the scene. Post only queues under the
 * mutex, from whichever thread calls it; the frame hook set up in the constructor runs Deliver,
 * which takes the whole queue and handles each message in turn. Bad messages are logged and
 * skipped, and Guard wraps the calls into the host and into components.
 */
#include "hostlink/host_link.h"

#include <algorithm>

#include "engine/app_context.h"

namespace hostlink {

namespace {

bool HasControlCharacters(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, bytes of 0x80 and above are negative and would count as control
        // characters without this cast, rejecting UTF-8 names.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

// What is wrong with a message, or nothing.
std::string Fault(const HostMessage& message) {
    if (message.object.empty()) {
        // The usual cause: a message for the receiver before the game has named it.
        const std::string method = HasControlCharacters(message.method) ? "" : " for " + engine::Quoted(message.method);
        return "no object name" + method + " (is the receiver object set?)";
    }
    if (message.method.empty()) return "no method name";
    if (HasControlCharacters(message.object) || HasControlCharacters(message.method)) {
        return "control characters in a name";
    }
    // Exactly kMaxMessageBytes still passes. The error gives the size and leaves out the text.
    if (message.message.size() > HostLink::kMaxMessageBytes) {
        return "a message of " + std::to_string(message.message.size()) + " bytes";
    }
    return {};
}

}  // namespace

HostLink::HostLink(engine::AppContext& context) : engine_(context.GetEngine()) {
    frameHook_ = engine_.AddFrameHook(engine::FramePhase::HostMessages, [this] { Deliver(); });
}

// The hook captures this, so it must not outlive the link.
HostLink::~HostLink() { engine_.RemoveFrameHook(frameHook_); }

void HostLink::Call(std::string method, std::vector<std::string> args) {
    if (method.empty()) {
        engine_.GetLog().Error("host call without a method name; ignored");
        return;
    }
    if (!host_) {
        engine_.GetLog().Info("host call " + method + ": no host application; ignored");
        return;
    }
    // Keep the host alive through the call: it may replace itself.
    const auto host = host_;
    // Both arguments are moved from here on, so the label below reads call.method instead.
    const HostCall call{std::move(method), std::move(args)};
    engine_.Guard("host call " + call.method, [&] { host->Call(call); });
}

void HostLink::Post(HostMessage message) {
    std::lock_guard lock(mutex_);
    // If 1030 messages arrive between two deliveries, the first 1024 are kept and 6 are counted as
    // dropped.
    if (pending_.size() >= kMaxPending) {
        ++dropped_;  // logged on the main thread: the log is not for other threads
        return;
    }
    pending_.push_back(std::move(message));
}

void HostLink::PostToReceiver(std::string method, std::string message) {
    Post({receiverName_, std::move(method), std::move(message)});
}

std::size_t HostLink::PendingCount() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

void HostLink::Deliver() {
    std::vector<HostMessage> batch;
    std::size_t dropped = 0;
    {
        std::lock_guard lock(mutex_);
        // Swapping empties the queue and frees the mutex before any handler runs. A handler can
        // therefore call Post without deadlock, and its message lands in the next batch.
        batch.swap(pending_);
        std::swap(dropped, dropped_);
    }
    if (dropped > 0) {
        engine_.GetLog().Error("host messages: " + std::to_string(dropped) + " dropped, more than " +
                               std::to_string(kMaxPending) + " were waiting");
    }
    for (const auto& message : batch) DeliverOne(message);
}

void HostLink::DeliverOne(const HostMessage& message) {
    if (const std::string fault = Fault(message); !fault.empty()) {
        engine_.GetLog().Error("host message dropped: malformed, " + fault);
        return;
    }
    const std::string what = "host message " + engine::Quoted(message.object) + "." + engine::Quoted(message.method);
    engine::SceneObject* object = engine_.FindObject(message.object);
    if (object == nullptr) {
        engine_.GetLog().Error(what + " dropped: no object named '" + engine::Quoted(message.object) + "'");
        return;
    }
    int calls = -1;  // stays so when the method throws, which Guard has logged
    engine_.Guard(what, [&] {
        calls = engine_.GetComponentRegistry().Invoke(*object, message.method, message.message);
    });
    // Zero means that no component took the message. After a throw, calls is still -1, so the
    // failure is not logged a second time as a missing method.
    if (calls == 0) {
        engine_.GetLog().Error(what + " dropped: no active component of '" + engine::Quoted(message.object) +
                               "' has the method '" + engine::Quoted(message.method) + "'");
    }
}

}  // namespace hostlink
