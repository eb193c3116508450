// The request client against the reference server, run as the real executable on loopback.

#include <gmock/gmock.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "data/system_config.h"
#include "http/http_client.h"
#include "loopback_server.h"
#include "net/code.h"
#include "net/driver_requests.h"
#include "net/game_tools.h"
#include "net/net_header_config.h"
#include "net/net_mgr.h"
#include "net_fixture.h"
#include "server_process.h"
#include "temp_dir.h"
#include "view/game_driver.h"

namespace {

using parkour::Code;
using parkour::GameTools;
using parkour::NetHeaderConfig;
using parkour::NetMgr;
using parkour::SystemConfig;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

// A missing or malformed file makes parse() throw, which fails the test that asked for it.
nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

// One server process serves the whole suite, so codes drawn by one test stay drawn for the next.
// Tests therefore check that a code is among the shipped ones and do not expect a particular one.
class NetMgrServerTest : public net_testing::NetTest {
public:
    // The server is given a copy of codes.json in a temporary folder, while the tests compare
    // against the shipped file.
    static void SetUpTestSuite() {
        data = std::make_unique<testing_support::TempDir>();
        std::filesystem::copy_file(std::filesystem::path(PARKOUR_SERVER_DATA) / "codes.json", data->Path() / "codes.json");
        server = std::make_unique<net_testing::ServerProcess>(
            std::vector<std::string>{"--codes", (data->Path() / "codes.json").string()});
    }
    // The server goes first, since it was started on a file inside the folder that is removed
    // next.
    static void TearDownTestSuite() {
        server.reset();
        data.reset();
    }
    // The URL is set before each test because one of them points the client at a refusing port.
    void SetUp() override {
        ASSERT_FALSE(server->Url().empty()) << "the reference server did not start";
        ASSERT_TRUE(NetHeaderConfig::SetIP(server->Url()));
    }

    static std::unique_ptr<testing_support::TempDir> data;
    static std::unique_ptr<net_testing::ServerProcess> server;
};
std::unique_ptr<testing_support::TempDir> NetMgrServerTest::data;
std::unique_ptr<net_testing::ServerProcess> NetMgrServerTest::server;

TEST_F(NetMgrServerTest, ConfigListReachesTheCallbackInTheServersOrderAfterTheRequestAndReplyLines) {
    std::optional<std::vector<SystemConfig>> received;
    ASSERT_TRUE(RunToEnd(NetMgr::Ins().RequestInfoGet<std::vector<SystemConfig>>(
        NetHeaderConfig::CONFIG_LIST, [&](std::vector<SystemConfig> list) { received = std::move(list); })));

    ASSERT_TRUE(received);
    const auto shipped = ReadJson(std::filesystem::path(PARKOUR_SERVER_DATA) / "config.json");
    // Sizes must agree before the loop indexes both lists. Comparing by index also checks the
    // order.
    ASSERT_EQ(received->size(), shipped.size());
    for (std::size_t i = 0; i < shipped.size(); ++i) {
        EXPECT_EQ((*received)[i].id, shipped[i]["id"]);
        EXPECT_EQ((*received)[i].config_name, shipped[i]["config_name"]);
        EXPECT_EQ((*received)[i].config_status, shipped[i]["config_status"]);
    }
    const auto lines = InfoLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Get requestUrl <color=green>" + server->Url() + "config/list</color>");
    EXPECT_THAT(lines[1], StartsWith("<color=green>Response Data: {"));
    EXPECT_THAT(lines[1], testing::EndsWith("...</color>")) << "the reply is longer than a line quotes";
    // The 40 leaves room for the text around the quote: 28 characters up to "Data: " and 11 for
    // "...</color>", 39 in all.
    EXPECT_LE(lines[1].size(), engine::kMaxQuotedBytes + 40);
    EXPECT_EQ(log.ErrorCount(), 0u);
}

TEST_F(NetMgrServerTest, CodeDrawSendsTheTypeAndEachReplyDescramblesToAnotherShippedCode) {
    std::vector<http::FormFields> sent;
    // The observer sees each request as it is sent, which allows the form itself to be checked and
    // not only the server's reaction to it.
    context().Single<http::HttpClient>().AddObserver([&](const http::RequestInfo& info) { sent.push_back(info.form); });
    std::vector<std::string> codes;
    for (int draw = 0; draw < 2; ++draw) {
        ASSERT_TRUE(RunToEnd(NetMgr::Ins().RequestInfoPostCbInfo<Code>(
            NetHeaderConfig::CODE_DRAW, {{"type", std::to_string(2)}}, [&](Code code) {
                EXPECT_EQ(code.type, 2);
                // The code arrives scrambled, and applying Encrypt() again restores it. Without
                // this step it could not be found in the shipped list.
                codes.push_back(GameTools::Encrypt(code.code));
            })));
    }
    ASSERT_EQ(codes.size(), 2u);
    // Compares whole forms, so an additional field would fail the test as well as a wrong type.
    EXPECT_THAT(sent, ElementsAre(http::FormFields{{"type", "2"}}, http::FormFields{{"type", "2"}}));
    const auto shipped = ReadJson(std::filesystem::path(PARKOUR_SERVER_DATA) / "codes.json")["2"];
    EXPECT_THAT(shipped, testing::Contains(codes[0]));
    EXPECT_THAT(shipped, testing::Contains(codes[1]));
    EXPECT_NE(codes[0], codes[1]) << "a code is handed out once";
    EXPECT_EQ(InfoLines().front(), "post requestUrl <color=green>" + server->Url() + "code/draw</color>");
}

// Three operations are refused in turn, each writing a request line, a reply line and an error
// line. Their error lines are therefore at indexes 2, 5 and 8 of the nine.
TEST_F(NetMgrServerTest, ARefusalWritesTheErrorLineAndNoOperationCallsBack) {
    int calls = 0;
    const http::FormFields unknownType{{"type", "9"}};
    ASSERT_TRUE(RunToEnd(NetMgr::Ins().RequestInfoPostCbInfo<Code>(NetHeaderConfig::CODE_DRAW, unknownType,
                                                                   [&](Code) { ++calls; })));
    ASSERT_TRUE(RunToEnd(NetMgr::Ins().RequestInfoPost<Code>(NetHeaderConfig::CODE_DRAW, unknownType, [&] { ++calls; })));
    // The empty form draws a different refusal, code 3, from the unknown type's code 1.
    ASSERT_TRUE(RunToEnd(NetMgr::Ins().RequestInfoListPost<Code>(NetHeaderConfig::CODE_DRAW, {}, [&] { ++calls; })));

    EXPECT_EQ(calls, 0);
    const auto lines = InfoLines();
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[2], "request error  code 1  msg: unknown code type 9");
    EXPECT_EQ(lines[5], "request error  code 1  msg: unknown code type 9");
    EXPECT_EQ(lines[8], "request error  code 3  msg: the form needs one decimal \"type\"");
    EXPECT_EQ(log.ErrorCount(), 0u) << "a refusal is the server's answer, not a fault";
}

// When no usable HTTP reply arrives there is no "Response Data" line, so each request leaves two
// lines: the request and the error text.
TEST_F(NetMgrServerTest, AnHttpErrorOrARefusedConnectionLogsOnlyTheErrorText) {
    int calls = 0;
    ASSERT_TRUE(RunToEnd(NetMgr::Ins().RequestInfoGet<std::vector<SystemConfig>>("config/none", [&](auto) { ++calls; })));
    // Stays in scope until the request to it has ended, so the port keeps refusing for as long as
    // the test needs it.
    testing_support::RefusingPort refusing;
    ASSERT_TRUE(NetHeaderConfig::SetIP(refusing.Url("/")));
    ASSERT_TRUE(RunToEnd(NetMgr::Ins().RequestInfoGet<std::vector<SystemConfig>>(NetHeaderConfig::CONFIG_LIST,
                                                                                 [&](auto) { ++calls; })));

    EXPECT_EQ(calls, 0);
    const auto lines = InfoLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_THAT(lines[0], HasSubstr("config/none"));
    EXPECT_EQ(lines[1], "HTTP 404");
    EXPECT_THAT(lines[2], HasSubstr(refusing.Url("/config/list")));
    // The wording of a refused connection is left open; it only has to be present and not be a
    // reply line.
    EXPECT_THAT(lines[3], testing::Not(HasSubstr("Response Data")));
    EXPECT_FALSE(lines[3].empty());
}

// With nullptr as the callback, a successful reply must end quietly after its two log lines.
TEST_F(NetMgrServerTest, APostWithoutCallbackOnlyLogsTheRequestAndTheReply) {
    ASSERT_TRUE(RunToEnd(NetMgr::Ins().RequestInfoPost<Code>(NetHeaderConfig::CODE_DRAW, {{"type", "1"}}, nullptr)));
    const auto lines = InfoLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[1], StartsWith("<color=green>Response Data: "));
    EXPECT_EQ(log.ErrorCount(), 0u);
}

TEST_F(NetMgrServerTest, TheDriversWrappersRunTheRequestsOnTheDriverAndReturnAtOnce) {
    parkour::GameDriver::Create(engine());
    std::vector<std::string> order;
    parkour::game_driver::RequestInfoGet<std::vector<SystemConfig>>(NetHeaderConfig::CONFIG_LIST,
                                                                     [&](auto) { order.push_back("list"); });
    // The explicit std::function type states that this callback takes the record; other posts in
    // these tests pass a callback without arguments.
    parkour::game_driver::RequestInfoPost<Code>(NetHeaderConfig::CODE_DRAW, {{"type", "3"}},
                                                std::function<void(Code)>([&](Code) { order.push_back("code"); }));
    EXPECT_TRUE(order.empty()) << "nothing is answered inside the call";
    ASSERT_TRUE(RunUntil([&] { return order.size() == 2; }));
    // Both requests are in flight together and either may finish first, so the order is not
    // checked.
    EXPECT_THAT(order, testing::UnorderedElementsAre("list", "code"));
}

// The fixture creates no GameDriver, so the wrapper has nothing to run the request on. It must log
// an error that names the path.
TEST_F(NetMgrServerTest, WithoutADriverTheWrapperSendsNothing) {
    std::size_t sent = 0;
    context().Single<http::HttpClient>().AddObserver([&](const http::RequestInfo&) { ++sent; });
    parkour::game_driver::RequestInfoGet<std::vector<SystemConfig>>(NetHeaderConfig::CONFIG_LIST, [](auto) {});
    // A few frames give a wrongly started request the chance to reach the observer before the
    // count is checked.
    engine().RunFrames(3);
    EXPECT_EQ(sent, 0u);
    EXPECT_TRUE(log.HasError({"no GameDriver", "config/list"}));
}

}  // namespace
