// Replies the reference server never sends: broken envelopes, wrong types, oversized bodies,
// and replies that complete out of order. A small loopback server answers canned bodies.

#include <httplib.h>

#include <gmock/gmock.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "data/system_config.h"
#include "net/code.h"
#include "net/net_header_config.h"
#include "net/net_mgr.h"
#include "net_fixture.h"

namespace {

using parkour::Code;
using parkour::NetHeaderConfig;
using parkour::NetMgr;
using parkour::SystemConfig;
using testing::HasSubstr;

/// Answers GET and POST of "/<name>" with the body set for that name; "/gated" waits for Open().
class CannedServer {
public:
    // The handler runs on the server's own threads while the test calls Set() and Open() from its
    // thread, so the handler and both setters take mutex_.
    CannedServer() {
        auto answer = [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            // The wait gives up the lock while it sleeps, so "/list" is answered while "/gated" is
            // held. After ten seconds the gated reply goes out anyway, which keeps a test that
            // never opens the gate from hanging.
            if (req.path == "/gated") changed_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; });
            // Looked up after the wait, so a gated reply carries the body set at the time it is
            // released. The key drops the leading slash: "/list" finds "list".
            auto body = bodies_.find(req.path.substr(1));
            if (body == bodies_.end()) {
                res.status = 404;
                return;
            }
            res.set_content(body->second, "application/json");
        };
        server_.Get(R"(/.*)", answer);
        server_.Post(R"(/.*)", answer);
        server_.set_keep_alive_max_count(1);  // no idle connection holds up the stop
        // Bound before the thread starts, so Url() has its port as soon as the constructor
        // returns. The system picks a free port.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The gate is opened first because a handler still waiting on it would keep the server thread,
    // and so the join, from finishing until its ten seconds ran out.
    ~CannedServer() {
        Open();
        server_.stop();
        thread_.join();
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    void Set(const std::string& name, std::string body) {
        std::lock_guard lock(mutex_);
        bodies_[name] = std::move(body);
    }
    void Open() {
        {
            // The flag changes under the mutex, so a handler that has just found it false cannot
            // miss the notification before it sleeps. Nothing sets it back to false: an opened
            // gate stays open.
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    std::map<std::string, std::string> bodies_;
};

// Each test gets its own server with no bodies set and the gate closed, and the server exists
// before SetUp() asks for its URL.
class BadReplyTest : public net_testing::NetTest {
public:
    void SetUp() override { ASSERT_TRUE(NetHeaderConfig::SetIP(server.Url())); }
    CannedServer server;
};

// A member without the outer braces, so that a case can close the object right after it and leave
// out "enity".
constexpr const char* kOkStatus = R"("status": {"code": 0, "msg": "ok", "success": true})";

// Envelope("[1]") gives a successful status followed by "enity": [1], so whatever goes wrong with
// such a reply comes from the record part alone.
std::string Envelope(const std::string& enity) { return std::string("{") + kOkStatus + R"(, "enity": )" + enity + "}"; }

TEST_F(BadReplyTest, AMalformedReplyIsLoggedAfterTheReplyLineAndCallsNothing) {
    struct Case {
        const char* name;
        std::string body;
        const char* why;
    };
    // Every row reaches the client as HTTP 200, so the refusal has to come from reading the body.
    // The last row is a valid empty list padded with kMaxReplyBytes spaces: its brackets and
    // envelope push it over the limit, and nothing but its size is wrong.
    const Case cases[] = {
        {"not JSON", "<html>busy</html>", "not JSON"},
        {"cut off", R"({"status": {"success": tr)", "not JSON"},
        {"an array", "[1, 2]", "not a JSON object"},
        {"status a string", R"({"status": "ok", "enity": []})", "status"},
        {"success a string", R"({"status": {"success": "true"}, "enity": []})", "success"},
        {"success a number", R"({"status": {"success": 1}, "enity": []})", "success"},
        {"code a string", R"({"status": {"code": "7", "success": true}, "enity": []})", "code"},
        {"no enity", std::string("{") + kOkStatus + "}", "without an \"enity\""},
        {"enity null", Envelope("null"), "without an \"enity\""},
        {"enity an object", Envelope(R"({"id": 1})"), "not the record"},
        {"an entry a number", Envelope("[1]"), "not the record"},
        {"config_status a string", Envelope(R"([{"id": 1, "config_status": "1"}])"), "must be number"},
        {"config_name a number", Envelope(R"([{"id": 1, "config_name": 5}])"), "must be string"},
        {"too large", Envelope("[" + std::string(NetMgr::kMaxReplyBytes, ' ') + "]"), "more than the limit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each row, because the line count and the indexes below refer to one request.
        log.Clear();
        server.Set("list", c.body);
        int calls = 0;
        ASSERT_TRUE(RunToEnd(NetMgr::Ins().RequestInfoGet<std::vector<SystemConfig>>("list", [&](auto) { ++calls; })));
        EXPECT_EQ(calls, 0);
        // The request line, the reply line and the error, in that order. The assertion stops the
        // test before lines that do not exist are indexed.
        ASSERT_EQ(log.lines.size(), 3u);
        EXPECT_THAT(log.lines[1].text, testing::StartsWith("<color=green>Response Data: "));
        EXPECT_LE(log.lines[1].text.size(), 400u) << "an oversized body is not logged whole";
        EXPECT_EQ(log.lines[2].level, engine::LogLevel::Error);
        EXPECT_TRUE(log.HasError({server.Url() + "list", "refused", c.why}));
    }
}

// A status that does not report success is an answer and not a malformed reply, so it ends in an
// info line and leaves the error count at zero. Each row still carries a usable record, which
// shows that the status alone holds back the callback.
TEST_F(BadReplyTest, RefusalsAndAMissingSuccessWriteTheRequestErrorLine) {
    struct Case {
        std::string body;
        const char* line;
    };
    // With the status absent or null, the code reads as 0 and the message as empty, so the line
    // ends in the space after "msg:".
    const Case cases[] = {
        {R"({"status": {"code": 7, "msg": "no luck", "success": false}, "enity": {"code": "x"}})",
         "request error  code 7  msg: no luck"},
        {R"({"enity": {"code": "x"}})", "request error  code 0  msg: "},
        {R"({"status": null, "enity": {"code": "x"}})", "request error  code 0  msg: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        log.Clear();
        server.Set("draw", c.body);
        int calls = 0;
        ASSERT_TRUE(RunToEnd(NetMgr::Ins().RequestInfoPostCbInfo<Code>("draw", {{"type", "1"}}, [&](Code) { ++calls; })));
        EXPECT_EQ(calls, 0);
        const auto lines = InfoLines();
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[2], c.line);
        EXPECT_EQ(log.ErrorCount(), 0u);
    }
}

TEST_F(BadReplyTest, MembersTheRecordLacksAreIgnoredAndMissingFieldsKeepTheirDefaults) {
    // The reply has "extra", which the record has no place for, and lacks "type", which must
    // therefore stay 0.
    server.Set("draw", Envelope(R"({"code": "AB", "extra": [1, 2]})"));
    // Empty until the callback runs, which tells a missing call from a call with a default record.
    std::optional<Code> received;
    ASSERT_TRUE(RunToEnd(NetMgr::Ins().RequestInfoPostCbInfo<Code>("draw", {}, [&](Code code) { received = code; })));
    ASSERT_TRUE(received);
    EXPECT_EQ(received->code, "AB");
    EXPECT_EQ(received->type, 0);
}

TEST_F(BadReplyTest, TwoRequestsInFlightCallBackInTheOrderTheyComplete) {
    // The ids tell the replies apart: 1 belongs to the gated request, started first, and 2 to the
    // one that is answered at once.
    server.Set("gated", Envelope(R"([{"id": 1}])"));
    server.Set("list", Envelope(R"([{"id": 2}])"));
    std::vector<int> order;
    auto record = [&](std::vector<SystemConfig> list) { order.push_back(list.at(0).id); };
    auto first = runner->StartRoutine(NetMgr::Ins().RequestInfoGet<std::vector<SystemConfig>>("gated", record));
    auto second = runner->StartRoutine(NetMgr::Ins().RequestInfoGet<std::vector<SystemConfig>>("list", record));
    // Stops at the first callback, while the gate is still closed, so the order can only hold the
    // second request's id.
    ASSERT_TRUE(RunUntil([&] { return !order.empty(); }));
    EXPECT_EQ(order, std::vector<int>{2});
    EXPECT_TRUE(engine().GetRoutines().IsRunning(first)) << "the first still waits, without blocking frames";
    server.Open();
    ASSERT_TRUE(RunUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    EXPECT_FALSE(engine().GetRoutines().IsRunning(second));
}

}  // namespace
