#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "hostlink/host.h"

namespace engine {
class AppContext;
class Engine;
}  // namespace engine

namespace hostlink {

/// A message from the host: call `method` on the scene object named `object`, with one string.
struct HostMessage {
    std::string object;
    std::string method;
    std::string message;
};

/// The link between the game and its host application. A single of the application context.
///
/// Outgoing: Call hands a named method and its string arguments to the current Host and
/// returns at once. With no host set, calls are logged and dropped.
///
/// Incoming: Post queues a message from any thread. At the start of every frame (the
/// HostMessages phase, before physics, start and per-frame hooks) the messages queued so far
/// are delivered, in order, on the main thread: the scene object of that name is found and
/// every active, enabled component of it whose type registered a method of that name (see
/// ComponentRegistry::Method) is called with the message. A message posted during delivery
/// waits for the next frame. An unknown object, a method no active component has, or a
/// malformed message is logged (one error line) and dropped; the others are still delivered.
class HostLink {
public:
    /// Messages waiting beyond this are dropped; a host that floods the game is broken.
    static constexpr std::size_t kMaxPending = 1024;
    /// A host message is one short string; a longer one is malformed.
    static constexpr std::size_t kMaxMessageBytes = 64 * 1024;

    explicit HostLink(engine::AppContext& context);
    ~HostLink();
    HostLink(const HostLink&) = delete;
    HostLink& operator=(const HostLink&) = delete;

    // --- outgoing ---
    /// nullptr: no host.
    void SetHost(std::shared_ptr<Host> host) { host_ = std::move(host); }
    Host* GetHost() const { return host_.get(); }

    void Call(std::string method, std::vector<std::string> args = {});
    template <class... Args>
        requires(std::convertible_to<Args, std::string> && ...)
    void CallHost(std::string method, Args&&... args) {
        Call(std::move(method), std::vector<std::string>{std::string(std::forward<Args>(args))...});
    }

    // --- incoming ---
    /// The scene object the host addresses its messages to; set by the game. Empty until then.
    void SetReceiverName(std::string name) { receiverName_ = std::move(name); }
    const std::string& ReceiverName() const { return receiverName_; }

    /// Any thread.
    void Post(HostMessage message);
    /// A message to the receiver object, as the host sends it. Main thread (reads the name).
    void PostToReceiver(std::string method, std::string message = {});
    std::size_t PendingCount() const;

private:
    void Deliver();
    void DeliverOne(const HostMessage& message);

    engine::Engine& engine_;
    std::shared_ptr<Host> host_;
    std::string receiverName_;
    int frameHook_ = 0;

    mutable std::mutex mutex_;  // guards pending_ and dropped_: Post may come from a host thread
    std::vector<HostMessage> pending_;
    std::size_t dropped_ = 0;
};

}  // namespace hostlink
