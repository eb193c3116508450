// The game server's network front and its operator's side, through the real executable: slow
// clients cut at their deadline without holding up anyone else, size and per-address caps,
// keep-alive, a stop that does not wait for idle connections, log lines that stay one line, the
// configuration list read again when its file changes, health and metrics.

#include <httplib.h>

#include <gmock/gmock.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "../net/server_process.h"
#include "raw_connection.h"
#include "temp_dir.h"

namespace {

using nlohmann::json;
using net_testing::ServerProcess;
using testing::HasSubstr;
using testing_support::RawConnection;
using testing_support::TempDir;
using namespace std::chrono_literals;

// The default is the key these tests expect from a server started without `--key`. Applying the
// XOR a second time restores the code, so this reverses what the server did.
std::string Unscramble(std::string code, const std::string& key = "KPZ.RVN") {
    for (std::size_t i = 0; i < code.size(); ++i) code[i] = static_cast<char>(code[i] ^ key[i % key.size()]);
    return code;
}

// Serves both as the file the server reads and as the value its reply is compared with, so the two
// cannot drift apart.
constexpr const char* kList = R"([{"id": 7, "config_name": "example.com/a", "config_status": 1}])";

// Works at two levels: httplib for well-formed requests, and raw connections where a test must
// send part of a request, break its syntax or watch the server close the socket.
class ServerFrontE2eTest : public testing::Test {
public:
    TempDir dir;

    void SetUp() override {
        dir.Write("codes.json", R"({"1": ["AAA111", "BBB222"]})");
        dir.Write("config.json", kList);
    }
    // Two worker threads are set on purpose, few enough for a handful of stalled clients to
    // outnumber them.
    std::vector<std::string> Flags(std::vector<std::string> extra = {}) const {
        std::vector<std::string> flags{"--codes", (dir.Path() / "codes.json").string(), "--config",
                                       (dir.Path() / "config.json").string(), "--threads", "2"};
        flags.insert(flags.end(), extra.begin(), extra.end());
        return flags;
    }
    static int PortOf(const ServerProcess& server) {
        const auto& url = server.Url();
        return std::stoi(url.substr(url.rfind(':') + 1));
    }
    static httplib::Client Client(const ServerProcess& server) {
        httplib::Client client(server.Url().substr(0, server.Url().size() - 1));
        // A server that hangs gives an empty result after five seconds instead of blocking the
        // test.
        client.set_read_timeout(5, 0);
        return client;
    }
    /// Log lines until one holding `text` (which is included), or until none comes for a second.
    static std::vector<std::string> LinesUntil(ServerProcess& server, const std::string& text) {
        std::vector<std::string> lines;
        // Lines read here are consumed, so a later call continues after them. If `text` does not
        // turn up, the lines read so far are returned and the caller's checks fail on them.
        while (auto line = server.ReadLine(1s)) {
            lines.push_back(*line);
            if (line->find(text) != std::string::npos) break;
        }
        return lines;
    }
};

TEST_F(ServerFrontE2eTest, SlowHeadsAreCutAtTheirDeadlineWhileOthersAreAnswered) {
    // One second for each deadline keeps the test short and is the figure the 900 ms bound below
    // is measured against.
    ServerProcess server(Flags({"--head-timeout", "1", "--body-timeout", "1"}));
    ASSERT_FALSE(server.Url().empty());
    // More slow clients than the server has threads, the head trickling and a body never sent.
    std::vector<std::unique_ptr<RawConnection>> slow;
    // Twenty connections against two threads: were a thread tied to each one, the requests below
    // would wait for a deadline. Odd ones stop inside the request line, even ones send a whole
    // head and two of six body bytes.
    for (int i = 0; i < 20; ++i) {
        slow.push_back(std::make_unique<RawConnection>(PortOf(server)));
        slow.back()->Send(i % 2 ? "GET /config/li" : "POST /code/draw HTTP/1.1\r\nContent-Length: 6\r\n\r\nty");
    }
    auto client = Client(server);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) {
        auto list = client.Get("/config/list");
        ASSERT_TRUE(list);
        EXPECT_EQ(json::parse(list->body)["enity"], json::parse(kList));
        // One more byte per round keeps the slow connections active while the others are served.
        for (auto& connection : slow) connection->Send("s");
    }
    // The bound lies under the one-second deadline, so the five answers cannot have been waiting
    // for the slow clients to be cut.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 900ms) << "answered before the slow ones were cut";
    for (auto& connection : slow) EXPECT_TRUE(connection->ClosedWithin(3s)) << "the deadline holds for the whole head";
    const auto drawn = Client(server).Post("/code/draw", "type=1", "application/x-www-form-urlencoded");
    ASSERT_TRUE(drawn);
    EXPECT_EQ(Unscramble(json::parse(drawn->body)["enity"]["code"]), "AAA111") << "the cut bodies drew no code";
}

TEST_F(ServerFrontE2eTest, OversizedRequestsAreRefusedAndEachAddressHasItsCap) {
    ServerProcess server(Flags({"--max-connections-per-address", "2"}));
    struct Case {
        const char* name;
        std::string request;
        const char* status;
    };
    // "type=1&pad=" is 11 characters, and with 8989 more the body is exactly the 9000 bytes
    // announced. It would be a valid draw of type 1 if its size were accepted, which is why the
    // test ends by checking that AAA111 is still there.
    const Case cases[] = {
        {"a head past its cap", "GET /config/list HTTP/1.1\r\nX-Pad: " + std::string(9000, 'x') + "\r\n\r\n", "HTTP/1.1 431 "},
        {"a body past its cap", "POST /code/draw HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                                "Content-Length: 9000\r\n\r\ntype=1&pad=" + std::string(8989, 'x'), "HTTP/1.1 413 "},
        {"not HTTP", "HELLO\r\n\r\n", "HTTP/1.1 400 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The server closes after each refusal, so every case needs its own connection. They run
        // one after another and stay within the cap of two.
        RawConnection connection(PortOf(server));
        connection.Send(c.request);
        const auto reply = connection.Receive();
        ASSERT_TRUE(reply);
        // "HTTP/1.1 431 " is 13 characters, so the comparison covers the version, the status and
        // the space after it.
        EXPECT_EQ(reply->substr(0, 13), c.status);
        EXPECT_TRUE(connection.ClosedWithin(3s));
    }
    {
        RawConnection first(PortOf(server));
        RawConnection second(PortOf(server));
        RawConnection third(PortOf(server));
        // The third client sends nothing: it is closed for being over the cap, not for what it
        // asks.
        EXPECT_TRUE(third.ClosedWithin(1s)) << "a third connection from one address";
        EXPECT_FALSE(first.ClosedWithin(100ms));
        RawConnection elsewhere(PortOf(server), "127.0.0.2");
        elsewhere.Send("GET /config/list HTTP/1.1\r\n\r\n");
        EXPECT_THAT(elsewhere.Receive().value_or(""), HasSubstr("\"success\":true")) << "another address is not held up";
    }
    // Without this pause the two connections just dropped might still count, and the next client
    // would be refused as a third.
    std::this_thread::sleep_for(100ms);  // the server sees the two close
    const auto drawn = Client(server).Post("/code/draw", "type=1", "application/x-www-form-urlencoded");
    ASSERT_TRUE(drawn);
    EXPECT_EQ(Unscramble(json::parse(drawn->body)["enity"]["code"]), "AAA111") << "none of the refused requests drew a code";
}

TEST_F(ServerFrontE2eTest, KeepAliveAnswersManyRequestsOnOneConnectionAndExpectContinue) {
    ServerProcess server(Flags());
    RawConnection connection(PortOf(server));
    // `connection` is reused throughout, so a server that closed after a reply would fail the next
    // round. `value_or("")` turns a missing reply into a failed match.
    for (int i = 0; i < 3; ++i) {
        connection.Send("GET /config/list HTTP/1.1\r\nHost: x\r\n\r\n");
        EXPECT_THAT(connection.Receive().value_or(""), HasSubstr("\"success\":true"));
    }
    // Only the head goes out at first. The server has to answer 100 before it has seen any of the
    // body, and the real reply follows once the six bytes arrive.
    connection.Send("POST /code/draw HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 6\r\n"
                    "Expect: 100-continue\r\n\r\n");
    EXPECT_EQ(connection.Receive().value_or("").substr(0, 12), "HTTP/1.1 100");
    connection.Send("type=1");
    EXPECT_THAT(connection.Receive().value_or(""), HasSubstr("\"success\":true"));
    connection.Send("GET /config/list HTTP/1.1\r\nConnection: close\r\n\r\n");
    EXPECT_THAT(connection.Receive().value_or(""), HasSubstr("Connection: close"));
    EXPECT_TRUE(connection.ClosedWithin(1s));
}

TEST_F(ServerFrontE2eTest, StopsAtOnceClosingIdleAndHalfReadConnections) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        ServerProcess server(Flags());
        RawConnection idle(PortOf(server));
        idle.Send("GET /config/list HTTP/1.1\r\n\r\n");
        // Waiting for the reply makes this connection truly idle: one request answered, kept open
        // and nothing pending.
        ASSERT_TRUE(idle.Receive());
        RawConnection half(PortOf(server));
        half.Send("GET /conf");
        // Gives the server time to read the partial head, so that the stop meets a request it has
        // begun.
        std::this_thread::sleep_for(50ms);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(server.Stop(signal), 0);
        // The server's goal is 0.2 s; the bound here only catches a stop that waits on a client.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
        // Both sockets must be closed by the server itself, as the test still holds its ends open.
        EXPECT_TRUE(idle.ClosedWithin(100ms));
        EXPECT_TRUE(half.ClosedWithin(100ms));
    }
}

TEST_F(ServerFrontE2eTest, ALogLineStaysOneLineAndNeverHoldsACode) {
    ServerProcess server(Flags());
    // A target is logged as sent, not decoded; one the parser refuses is not logged at all.
    const std::string hostile[] = {"/config/list%0aFAKE%20LOG%20LINE", "/config/list\x7f\x1b[2J", "/\xc3\xa9\\x0a"};
    for (const auto& target : hostile) {
        RawConnection connection(PortOf(server));
        connection.Send("GET " + target + " HTTP/1.1\r\n\r\n");
        // Each reply is awaited before the next request is sent, which keeps the log lines in the
        // order of the array.
        ASSERT_TRUE(connection.Receive());
    }
    Client(server).Post("/code/draw", "type=1", "application/x-www-form-urlencoded");
    const auto lines = LinesUntil(server, "/code/draw");
    // Three odd targets and one draw give four lines. A line break smuggled into the log would
    // raise the count.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_THAT(lines[0], HasSubstr(" GET /config/list%0aFAKE%20LOG%20LINE 404 "));
    // The refused target holds DEL and ESC bytes, so dashes stand where the method and target
    // would be.
    EXPECT_THAT(lines[1], HasSubstr(" - - 400 malformed request "));
    // Bytes outside printable ASCII are written as \xNN, and a backslash becomes \x5c. A client
    // that sends the characters \x0a therefore shows up as \x5cx0a and cannot be mistaken for an
    // escaped line feed.
    EXPECT_THAT(lines[2], HasSubstr(" GET /\\xc3\\xa9\\x5cx0a 404 "));
    for (const auto& line : lines) {
        EXPECT_THAT(line, testing::Not(HasSubstr("AAA111")));
        // Holds whether `char` is signed or not: a byte above 0x7f is either negative or too
        // large, and fails one of the two comparisons.
        for (char c : line) EXPECT_TRUE(c >= ' ' && c < 0x7f) << line;
    }
}

TEST_F(ServerFrontE2eTest, TheConfigurationListIsReadAgainWhenItsFileChanges) {
    ServerProcess server(Flags());
    auto client = Client(server);
    // Takes the reply before the change, makes the change, then polls up to 50 times, 20 ms apart,
    // until the reply differs. After about a second it returns the last reply even if nothing
    // changed, so the caller's expectation is what fails. The change must therefore lead to a
    // different reply.
    const auto enityAfter = [&](const std::function<void()>& change) {
        const auto before = json::parse(client.Get("/config/list")->body);
        change();
        // The change is seen once the watch has read it: a moment, not a request later.
        json reply;
        for (int i = 0; i < 50; ++i) {
            reply = json::parse(client.Get("/config/list")->body);
            if (reply != before) break;
            std::this_thread::sleep_for(20ms);
        }
        return reply;
    };
    const std::string second = R"([{"id": 8, "config_name": "example.com/b", "config_status": 0}])";
    EXPECT_EQ(enityAfter([&] { dir.Write("config.json", second); })["enity"], json::parse(second)) << "written in place";
    // An unreadable list is reported as code 5, and the health check turns to 503 with it, until a
    // good file is in place.
    const auto broken = enityAfter([&] { dir.Write("config.json", "[{"); });
    EXPECT_EQ(broken["status"]["code"], 5);
    EXPECT_EQ(broken["status"]["success"], false);
    EXPECT_EQ(Client(server).Get("/healthz")->status, 503);
    // A rename puts a different file under the name, which a watch tied to the old file alone
    // would miss. The list is the one the test began with, but it still counts as a change because
    // the reply before it was the error.
    const auto replaced = enityAfter([&] {
        dir.Write("next.json", kList);
        std::filesystem::rename(dir.Path() / "next.json", dir.Path() / "config.json");
    });
    EXPECT_EQ(replaced["status"]["success"], true) << "replaced by a rename";
    EXPECT_EQ(replaced["enity"], json::parse(kList));
}

TEST_F(ServerFrontE2eTest, HealthAndMetricsTellTheOperatorWhatHappened) {
    ServerProcess server(Flags());
    auto client = Client(server);
    auto health = client.Get("/healthz");
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(health->body, "ok\n");
    client.Get("/config/list");
    client.Post("/code/draw", "type=1", "application/x-www-form-urlencoded");
    // An unknown type is refused inside the envelope with HTTP status 200, so it adds to the
    // route's 200 count and shows as a failure only in the draw outcomes.
    client.Post("/code/draw", "type=9", "application/x-www-form-urlencoded");
    // An unknown path is counted under the route "other", so stray paths do not each add a label.
    client.Get("/nothing");
    auto metrics = client.Get("/metrics");
    ASSERT_EQ(metrics->status, 200);
    EXPECT_THAT(metrics->get_header_value("Content-Type"), HasSubstr("text/plain; version=0.0.4"));
    // One of the two codes has been drawn, which leaves one. The "+Inf" bucket holds all requests
    // of its route, so it equals the count of 2.
    for (const char* line : {"parkour_requests_total{route=\"/config/list\",status=\"200\"} 1",
                             "parkour_requests_total{route=\"/code/draw\",status=\"200\"} 2",
                             "parkour_requests_total{route=\"other\",status=\"404\"} 1",
                             "parkour_draws_total{outcome=\"drawn\"} 1", "parkour_draws_total{outcome=\"unknown_type\"} 1",
                             "parkour_codes_left{type=\"1\"} 1",
                             "parkour_request_duration_seconds_count{route=\"/code/draw\"} 2",
                             "parkour_request_duration_seconds_bucket{route=\"/code/draw\",le=\"+Inf\"} 2",
                             "# TYPE parkour_request_duration_seconds histogram", "parkour_database_up 1"}) {
        // The newlines on both sides force a whole-line match, so a value of 1 is not found inside
        // 12.
        EXPECT_THAT(metrics->body, HasSubstr(std::string("\n") + line + "\n"));
    }
}

}  // namespace
