#pragma once

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace testing_support {

/// A real HTTP server on 127.0.0.1 with a few fixed pages, on its own thread. "/slow" holds its
/// reply until the test opens the gate, so a test can tell a waiting client from a blocked one.
class LoopbackServer {
public:
    LoopbackServer() {
        server_.Get("/ok", [](const auto&, auto& res) { res.set_content("hello", "text/plain"); });
        server_.Get("/missing", [](const auto&, auto& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        server_.Get("/slow", [this](const auto&, auto& res) {
            ++slowHits;
            std::unique_lock lock(mutex_);
            // Bounded, so a faulty client cannot hang the suite's teardown.
            gateChanged_.wait_for(lock, std::chrono::seconds(10), [this] { return gateOpen_; });
            res.set_content("late", "text/plain");
        });
        server_.Get("/big", [](const auto&, auto& res) { res.set_content(std::string(kBigSize, 'x'), "text/plain"); });
        server_.Get("/big-chunked", [](const auto&, auto& res) {
            // No length announced up front: only counting the bytes as they come catches it.
            res.set_chunked_content_provider("text/plain", [](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= kBigSize) {
                    sink.done();
                } else {
                    const std::string piece(512, 'x');
                    sink.write(piece.data(), piece.size());
                }
                return true;
            });
        });
        server_.Get("/to-ok", [](const auto&, auto& res) { Redirect(res, "/ok"); });
        server_.Get("/to-file", [](const auto&, auto& res) { Redirect(res, "file:///etc/passwd"); });
        server_.Get("/loop", [](const auto&, auto& res) { Redirect(res, "/loop"); });
        server_.Post("/form", [this](const httplib::Request& req, auto& res) {
            std::lock_guard lock(mutex_);
            lastForm = req.params;
            lastBody = req.body;
            lastContentType = req.get_header_value("Content-Type");
            res.set_content("thanks", "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() before the accept loop has begun would be lost, and the join would hang.
        for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ~LoopbackServer() {
        OpenGate();
        server_.stop();
        thread_.join();
    }

    static constexpr std::size_t kBigSize = 4096;

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    void OpenGate() {
        {
            std::lock_guard lock(mutex_);
            gateOpen_ = true;
        }
        gateChanged_.notify_all();
    }
    void CloseGate() {
        std::lock_guard lock(mutex_);
        gateOpen_ = false;
    }

    /// What the last POST to "/form" carried; read them under Lock().
    std::unique_lock<std::mutex> Lock() { return std::unique_lock(mutex_); }
    httplib::Params lastForm;
    std::string lastBody;
    std::string lastContentType;

    std::atomic<int> slowHits{0};

private:
    static void Redirect(httplib::Response& res, const std::string& location) {
        res.status = 302;
        res.set_header("Location", location);
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable gateChanged_;
    bool gateOpen_ = false;
};

/// A loopback port that is bound but never listens: connecting to it is refused, and no other
/// program can take it while this lives.
class RefusingPort {
public:
    RefusingPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~RefusingPort() { ::close(fd_); }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace testing_support
