// A server that misbehaves in every way a real one can: each row is one behaviour. Whatever it
// does, the request ends by its deadline with a log line, calls nothing back, pays and writes
// nothing, and no frame waits on it. Frames run on real time here, since a fixed frame time
// would hide a blocking call.

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/component.h"
#include "engine_fixture.h"
#include "http/http_client.h"
#include "net/code.h"
#include "net/net_header_config.h"
#include "net/net_mgr.h"
#include "temp_dir.h"

namespace {

using parkour::Code;
using parkour::NetHeaderConfig;
using parkour::NetMgr;

// Limits given to the client under test. They are short so that the rows which run into the
// deadline take about a second and a half each.
constexpr double kConnectSeconds = 1.0;
constexpr double kTransferSeconds = 1.5;
// 16384 bytes, the number the "large" row expects to read in the log.
constexpr std::size_t kMaxBodyBytes = 16 * 1024;
// Far below the transfer limit, so a frame that waited for a silent server would exceed it many
// times over.
constexpr double kFrameBudgetSeconds = 0.020;

/// Sends headers for a 1000-byte body, 100 bytes of it, then resets the connection.
class ResettingServer {
public:
    // The zeroed address leaves the port at 0, which lets the system choose one; getsockname()
    // then reads back the choice. The thread starts last because Serve() uses the listener.
    ResettingServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 4);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    // The flag is set before the socket is shut down, so Serve() finds it once it is woken. On
    // Linux the shutdown makes a blocked accept() fail, which ends the loop and lets the join
    // return.
    ~ResettingServer() {
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }
    int Port() const { return port_; }

private:
    void Serve() {
        while (!stopping_) {
            const int peer = ::accept(listener_, nullptr, nullptr);
            if (peer < 0) return;
            char request[4096];
            // Waits for the client to send something before answering. The content does not
            // matter: every path gets the same broken reply.
            [[maybe_unused]] auto got = ::recv(peer, request, sizeof request, 0);
            // Promises 1000 bytes and delivers 100, so the client is still waiting for 900 when
            // the connection goes.
            const std::string head =
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000\r\n\r\n" + std::string(100, ' ');
            // MSG_NOSIGNAL turns a send to a closed peer into an error return; a SIGPIPE would end
            // the whole test process.
            [[maybe_unused]] auto sent = ::send(peer, head.data(), head.size(), MSG_NOSIGNAL);
            // Lingering switched on with zero seconds is what makes close() reset the connection.
            // An orderly close would show the client a short body and not the "Connection reset"
            // its row expects.
            linger reset{1, 0};  // close with RST instead of FIN
            ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            ::close(peer);
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

/// One loopback server with a route per misbehaviour. Handlers that hold a connection open wait
/// on `stopping_`, so the server can always be stopped.
class BadServer {
public:
    // All routes answer POST, the method of the one request the test makes. They are registered
    // before the server thread starts.
    BadServer() {
        Serve("/notjson", "<html>busy</html>");
        Serve("/shape", "[1, 2]");
        Serve("/noenity", R"({"status": {"code": 0, "msg": "ok", "success": true}})");
        // The body reports success and holds a record, so a client that ignored the HTTP status
        // would call back.
        server_.Post("/500", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content(R"({"status": {"success": true}, "enity": {"code": "x"}})", "application/json");
        });
        // A 307 keeps the method, so the client posts to the same route again until its limit of
        // three redirects stops it.
        server_.Post("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop", 307); });
        server_.Post("/scheme",
                     [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd", 307); });
        // Well-formed JSON with a code of 65536 characters, four times the body limit, so size is
        // the only ground for refusing it.
        server_.Post("/large", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"status": {"success": true}, "enity": {"code": ")" + std::string(4 * kMaxBodyBytes, 'A') +
                                R"("}})",
                            "application/json");
        });
        // 256 bytes every 100 ms make about 2560 a second, so roughly 3840 have arrived after 1.5
        // seconds. That is well under 16384, and the deadline has to end this row. The provider
        // returns false once the server is stopping, which ends the reply.
        server_.Post("/endless", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/json", [this](std::size_t, httplib::DataSink& sink) {
                static const std::string chunk(256, ' ');  // slow enough to stay under the size limit
                return !Pause(std::chrono::milliseconds(100)) && sink.write(chunk.data(), chunk.size());
            });
        });
        // Holds the reply for much longer than the client's deadline; the destructor cuts the
        // pause short.
        server_.Post("/silent", [this](const httplib::Request&, httplib::Response& res) {
            Pause(std::chrono::seconds(30));
            res.set_content("{}", "application/json");
        });
        // Here the byte goes out before the pause, so the client sees steady progress. A limit on
        // silence longer than a second would never trigger; a limit on the whole transfer does.
        server_.Post("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/json", [this](std::size_t, httplib::DataSink& sink) {
                return sink.write("{", 1) && !Pause(std::chrono::seconds(1));
            });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Held handlers are woken before the server is stopped, since the server thread cannot finish
    // while one of them still sleeps, and the join waits for that thread.
    ~BadServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        server_.stop();
        thread_.join();
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    void Serve(const std::string& path, std::string body) {
        // The body is captured by copy because the handler outlives this call.
        server_.Post(path, [body](const httplib::Request&, httplib::Response& res) { res.set_content(body, "application/json"); });
    }
    /// Waits up to `length`; true when the server is stopping.
    bool Pause(std::chrono::milliseconds length) {
        std::unique_lock lock(mutex_);
        // The condition is checked before sleeping too, so once the server is stopping every
        // further pause returns at once. Running out the full length gives false.
        return changed_.wait_for(lock, length, [this] { return stopping_; });
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
};

engine::EngineConfig RealTimeConfig(const std::filesystem::path& dataFolder) {
    auto config = testing_support::TestConfig();
    config.frameTime = 0;  // frames on the steady clock
    config.dataFolder = dataFolder;
    return config;
}

class Runner : public engine::Component {};

/// Holds the data folder, so that it exists before the context that writes into it.
struct DataFolderHolder {
    testing_support::TempDir data;
};

// Bases are built in the order listed and destroyed in reverse, so the folder is there before the
// engine context and is removed after it. Swapping them would hand RealTimeConfig() a folder not
// yet constructed.
class BadServerTest : public DataFolderHolder, public testing_support::EngineTest {
public:
    BadServerTest() : EngineTest(RealTimeConfig(data.Path())) {
        runner = engine().CreateObject("runner")->AddComponent<Runner>();
        http::HttpSettings settings;
        settings.connectTimeoutSeconds = kConnectSeconds;
        settings.transferTimeoutSeconds = kTransferSeconds;
        settings.maxBodyBytes = kMaxBodyBytes;
        settings.maxRedirects = 3;
        context().Single<http::HttpClient>().SetSettings(settings);
    }

    // Counts every entry below the data folder, subfolders included, by walking from the first
    // entry to the end iterator.
    std::size_t FilesWritten() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::recursive_directory_iterator(data.Path()),
                                                      std::filesystem::recursive_directory_iterator()));
    }

    std::shared_ptr<Runner> runner;
};

TEST_F(BadServerTest, EachMisbehaviourEndsByItsDeadlineLoggedWithoutCallbackOrSlowFrame) {
    BadServer server;
    // A separate server on raw sockets, because this row needs control over how the connection is
    // closed.
    ResettingServer resetter;
    const std::string base = server.Url();
    const std::string resetBase = "http://127.0.0.1:" + std::to_string(resetter.Port()) + "/";

    struct Case {
        const char* name;
        std::string baseUrl;
        const char* path;
        const char* logged;  // part of the line that reports the failure
    };
    // The last column must appear in the final log line, so a row passes only if it failed for its
    // own reason. A deadline that hid a redirect loop, for example, would not match "redirect".
    const Case cases[] = {
        {"a body that is not JSON", base, "notjson", "not JSON"},
        {"JSON of the wrong shape", base, "shape", "not a JSON object"},
        {"success without enity", base, "noenity", "without an \"enity\""},
        {"HTTP 500", base, "500", "HTTP 500"},
        {"a redirect loop", base, "loop", "redirect"},
        {"a redirect to another scheme", base, "scheme", "\"file\" not supported"},
        {"a body larger than the limit", base, "large", "larger than 16384 bytes"},
        {"a body that never ends", base, "endless", "timed out"},
        {"accepts and never answers", base, "silent", "timed out"},
        {"a connection reset mid-body", resetBase, "reset", "Connection reset"},
        {"one byte per second", base, "trickle", "timed out"},
    };
    engine::Clock& clock = engine().GetClock();
    // Taken after the engine is set up, so files written during startup do not count against the
    // rows.
    const std::size_t filesBefore = FilesWritten();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        ASSERT_TRUE(NetHeaderConfig::SetIP(c.baseUrl));
        int paid = 0;
        const double start = clock.RealTimeSinceStart();
        auto handle = runner->StartRoutine(
            NetMgr::Ins().RequestInfoPostCbInfo<Code>(c.path, {{"type", "1"}}, [&](Code) { ++paid; }));
        double worstFrame = 0;
        // Gives up after 4.5 seconds, so a request that never ends fails its row instead of
        // hanging the test.
        while (engine().GetRoutines().IsRunning(handle) && clock.RealTimeSinceStart() - start < kTransferSeconds + 3) {
            const double before = clock.RealTimeSinceStart();
            engine().RunFrame();
            worstFrame = std::max(worstFrame, clock.RealTimeSinceStart() - before);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));  // a frame's idle time, outside the measure
        }
        const double took = clock.RealTimeSinceStart() - start;
        std::printf("[ row ] %-30s ended after %6.3f s, worst frame %6.3f ms\n", c.name, took, worstFrame * 1000);

        // The loop also ends when its time runs out, so the routine's state has to be checked
        // separately.
        EXPECT_FALSE(engine().GetRoutines().IsRunning(handle)) << "still in flight after its deadline";
        EXPECT_LE(took, kTransferSeconds + 0.5);
        EXPECT_LT(worstFrame, kFrameBudgetSeconds);
        EXPECT_EQ(paid, 0);
        // The routine's end is not enough: the client must have let go of the transfer as well.
        EXPECT_EQ(context().Single<http::HttpClient>().InFlight(), 0u);
        ASSERT_GE(log.lines.size(), 2u) << "the request line and the failure";
        EXPECT_THAT(log.lines.back().text, testing::HasSubstr(c.logged));
        // A failure may be logged at either level: as an info line, or as an error that contains
        // the expected text.
        EXPECT_TRUE(log.lines.back().level == engine::LogLevel::Info || log.HasError({c.logged}));
        // The reply line quotes the body, so it must not be the line that satisfied the check
        // above.
        EXPECT_THAT(log.lines.back().text, testing::Not(testing::StartsWith("<color=green>Response Data")));
    }
    EXPECT_EQ(FilesWritten(), filesBefore);
}

}  // namespace
