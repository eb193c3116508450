#pragma once

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace parkour_server {

/// How much a client may ask of the front before it is cut off.
struct FrontLimits {
    /// From the first byte awaited to the end of a request's head; also how long a keep-alive
    /// connection may wait idle. A deadline for the whole head, so that a client sending a byte
    /// now and then cannot hold its connection longer.
    std::chrono::milliseconds headTimeout{10'000};
    /// From the end of the head to the end of the body.
    std::chrono::milliseconds bodyTimeout{10'000};
    /// Writing one reply.
    std::chrono::milliseconds writeTimeout{10'000};
    std::size_t maxHeaderBytes = 8 * 1024;
    std::size_t maxBodyBytes = 8 * 1024;
    /// Open connections from one client address; more are closed at once.
    int maxConnectionsPerAddress = 64;
    /// Open connections in all.
    int maxConnections = 10'000;
};

struct HttpRequest {
    std::string method;
    /// As sent: path and query, not decoded.
    std::string target;
    std::string contentType;
    std::string body;
    std::string peer;
    std::chrono::steady_clock::time_point received;
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "application/json; charset=utf-8";
    std::string body;
    /// What the request came to, for its log line (never a code or a secret).
    std::string note;
};

/// Front counters, read by the metrics.
struct FrontCounts {
    std::atomic<std::int64_t> open{0};
    std::atomic<std::int64_t> refused{0};
    std::atomic<std::int64_t> timedOut{0};
};

/// An event-driven HTTP/1.1 server: every connection is a chain of asynchronous reads and
/// writes on one of several io_contexts, each run by one thread, so that a few threads serve any
/// number of connections without sharing a queue, and a slow client costs a socket and a buffer,
/// never a thread. Connections are dealt out to the contexts in turn.
/// Keep-alive, TCP_NODELAY, deadlines and size caps as in FrontLimits; "Expect: 100-continue"
/// is answered. A request is handed to the handler once whole; the handler answers through its
/// responder exactly once, from any thread, at any later time.
class HttpFront {
public:
    using Responder = std::function<void(HttpResponse)>;
    using Handler = std::function<void(HttpRequest&&, Responder)>;
    /// Every reply the front writes, the handler's and its own refusals (400, 413, 431), with
    /// the request as far as it was read.
    using Finished = std::function<void(const HttpRequest&, const HttpResponse&)>;

    /// The first context also runs the acceptor.
    HttpFront(std::vector<boost::asio::io_context*> contexts, FrontLimits limits, Handler handler, Finished finished);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    /// Binds `address`:`port` (0: a free port); false with `error` set when it cannot.
    bool Listen(const std::string& address, int port, std::string& error);
    int Port() const { return port_; }
    /// Starts accepting; the io_context's threads do the rest.
    void Start();
    /// Any thread: stops accepting and closes every connection not busy with a request at once;
    /// a busy one closes after its reply. The io_context then runs out of work.
    void Stop();

    const FrontCounts& Counts() const { return counts_; }

private:
    class Session;

    void Accept();
    bool Admit(const std::string& peer);
    void Forget(Session* session, const std::string& peer);

    std::vector<boost::asio::io_context*> contexts_;
    std::size_t nextContext_ = 0;
    FrontLimits limits_;
    Handler handler_;
    Finished finished_;
    boost::asio::ip::tcp::acceptor acceptor_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    FrontCounts counts_;

    std::mutex mutex_;
    std::unordered_map<Session*, std::weak_ptr<Session>> sessions_;
    std::unordered_map<std::string, int> perAddress_;
};

}  // namespace parkour_server
