// The reference server as the real executable on loopback: codes handed out once, across
// restarts too, and never one that an earlier server's record says went out; codes imported into
// a database that holds some; malformed forms refused in the envelope; broken start-up input
// refused; clean stops. Then the game's server-link flags.

#include <httplib.h>

#include <gmock/gmock.h>

#include <fstream>
#include <set>
#include <nlohmann/json.hpp>

#include "../net/server_process.h"
#include "child_process.h"
#include "temp_dir.h"

namespace {

using nlohmann::json;
using net_testing::ServerProcess;
using testing::HasSubstr;
using testing_support::TempDir;

// XORs each byte with the repeating key. XOR undoes itself, so the same step scrambles and
// unscrambles: 'A' (0x41) with 'K' (0x4B) gives 0x0A, and 0x0A with 'K' gives 'A' again. A
// six-character code uses just the first six characters of a seven-character key. The key must not
// be empty, because its size is the divisor.
std::string Unscramble(std::string code, const std::string& key) {
    for (std::size_t i = 0; i < code.size(); ++i) code[i] = static_cast<char>(code[i] ^ key[i % key.size()]);
    return code;
}

// The folder outlives the servers a test starts in it, so the database made by the first one is
// what a later one opens. Tests rely on this to check restarts, imports and two servers at work
// together.
class ServerE2eTest : public testing::Test {
public:
    TempDir dir;

    // No database path is given; the server then keeps it beside the codes file, as
    // `codes.json.db`.
    std::vector<std::string> Flags() const {
        return {"--codes", (dir.Path() / "codes.json").string(), "--config", (dir.Path() / "config.json").string()};
    }
    void SetUp() override {
        // Type 4 is listed with no codes, which makes it known but empty. A draw of it answers
        // code 2, unlike an unlisted type, which answers code 1.
        dir.Write("codes.json", R"({"1": ["AAA111", "BBB222"], "4": []})");
        dir.Write("config.json", R"([{"id": 7, "config_name": "example.com/a", "config_status": 1}])");
    }
    // Opens a new connection per call. When no reply comes it returns a null `json`, in which the
    // members a test looks up cannot match, so the test fails there.
    static json Post(const ServerProcess& server, const std::string& body,
                     const std::string& type = "application/x-www-form-urlencoded") {
        // The URL ends in a slash, which is dropped because httplib's client takes scheme, host
        // and port without a path.
        httplib::Client client(server.Url().substr(0, server.Url().size() - 1));
        auto res = client.Post("/code/draw", body, type.c_str());
        if (!res) return json();
        return json::parse(res->body);
    }
};

TEST_F(ServerE2eTest, EachCodeGoesOutOnceAcrossARestartThenNoneIsLeft) {
    {
        // The block ends the first server before the second opens the same database.
        ServerProcess server(Flags());
        ASSERT_FALSE(server.Url().empty());
        const auto reply = Post(server, "type=1");
        EXPECT_EQ(reply["status"]["success"], true);
        EXPECT_EQ(reply["enity"]["type"], 1);
        EXPECT_EQ(Unscramble(reply["enity"]["code"], "KPZ.RVN"), "AAA111");
        EXPECT_EQ(server.Stop(SIGTERM), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "codes.json.used")) << "the database is the record";

    ServerProcess again(Flags());
    // AAA111 went out before the restart, so BBB222 shows that the draw was stored on disk and not
    // just in memory.
    EXPECT_EQ(Unscramble(Post(again, "type=1")["enity"]["code"], "KPZ.RVN"), "BBB222");
    const auto none = Post(again, "type=1");
    EXPECT_EQ(none["status"]["success"], false);
    EXPECT_EQ(none["status"]["code"], 2);
    EXPECT_EQ(none["status"]["msg"], "no code left of type 1");
    EXPECT_EQ(Post(again, "type=4")["status"]["code"], 2);
}

TEST_F(ServerE2eTest, AFirstStartTakesTheOldUsedRecordAndImportAddsCodesToAFullDatabase) {
    // AAA111 is in both files and must count as used. OLD444 is in the old record alone, so type 4
    // must stay empty rather than gain a code to hand out.
    dir.Write("codes.json.used", R"({"1": ["AAA111"], "4": ["OLD444"]})");
    {
        ServerProcess server(Flags());
        EXPECT_EQ(Unscramble(Post(server, "type=1")["enity"]["code"], "KPZ.RVN"), "BBB222");
        EXPECT_EQ(Post(server, "type=1")["status"]["code"], 2);
        EXPECT_EQ(Post(server, "type=4")["status"]["code"], 2) << "a code only the record knows stays handed out";
        EXPECT_EQ(server.Stop(), 0);
    }
    // The codes file grows: a restart does not read it again, an import adds what is new.
    dir.Write("codes.json", R"({"1": ["AAA111", "BBB222", "CCC333"], "5": ["EEE555"]})");
    // CCC333 and type 5 are in the codes file by now but not in the database, hence code 2 for
    // type 1 and code 1 for type 5.
    ServerProcess before(Flags());
    EXPECT_EQ(Post(before, "type=1")["status"]["code"], 2);
    EXPECT_EQ(Post(before, "type=5")["status"]["code"], 1);
    const auto db = (dir.Path() / "codes.json.db").string();
    // The import runs as a second process while `before` has the same database in use. Of the four
    // codes listed, AAA111 and BBB222 are already stored, which leaves two new ones.
    testing_support::ChildProcess import(
        {PARKOUR_SERVER_EXE, "import", "--db", db, "--codes", (dir.Path() / "codes.json").string()});
    EXPECT_THAT(import.ReadAll(), testing::ElementsAre("imported 2 new codes, 0 marked handed out, into " + db));
    EXPECT_EQ(import.Wait(), 0);
    EXPECT_EQ(Unscramble(Post(before, "type=1")["enity"]["code"], "KPZ.RVN"), "CCC333") << "the running server sees them";
    EXPECT_EQ(Unscramble(Post(before, "type=5")["enity"]["code"], "KPZ.RVN"), "EEE555");
    EXPECT_EQ(Post(before, "type=1")["status"]["code"], 2);
}

TEST_F(ServerE2eTest, ADatabaseThatCannotBeWrittenRefusesWithCode4AndHandsOutNothingUnrecorded) {
    std::string list;
    // Builds "C100" to "C159", sixty distinct codes, with a comma before each one but the first.
    for (int i = 0; i < 60; ++i) list += (i ? ",\"C" : "\"C") + std::to_string(100 + i) + "\"";
    dir.Write("codes.json", "{\"1\": [" + list + "]}");
    // This run has no size limit, so the import succeeds and the limit set below meets only the
    // draws.
    EXPECT_EQ(ServerProcess(Flags()).Stop(), 0) << "the first start imports the codes";
    // `insert(...).second` is false for a code already present, which is how a code handed out
    // twice shows up, across both servers.
    std::set<std::string> received;
    {
        // A file size limit stands for a full file system: the write-ahead log cannot grow.
        std::vector<std::string> argv{"/usr/bin/prlimit", "--fsize=40000", PARKOUR_SERVER_EXE, "--port", "0"};
        // Port 0 lets the system pick a free port, so the URL has to be read from the server's own
        // output below.
        for (const auto& flag : Flags()) argv.push_back(flag);
        testing_support::ChildProcess limited(argv);
        std::string url;
        while (auto line = limited.ReadLine()) {
            // "listening on " is 13 characters long, so the URL starts at index 13.
            if (line->rfind("listening on ", 0) == 0) url = line->substr(13);
            if (!url.empty()) break;
        }
        ASSERT_FALSE(url.empty());
        httplib::Client client(url.substr(0, url.size() - 1));
        int refused = 0;
        // Stops after three refusals, which shows that the refusal lasts. Sixty draws at most
        // cannot run past the sixty codes, so a refusal here comes from the failed write and not
        // from an empty list.
        for (int i = 0; i < 60 && refused < 3; ++i) {
            const auto reply = json::parse(client.Post("/code/draw", "type=1", "application/x-www-form-urlencoded")->body);
            if (reply["status"]["success"] == true) {
                EXPECT_TRUE(received.insert(Unscramble(reply["enity"]["code"], "KPZ.RVN")).second);
            } else {
                EXPECT_EQ(reply["status"]["code"], 4);
                EXPECT_EQ(reply["status"]["msg"], "no code can be handed out now");
                ++refused;
            }
        }
        EXPECT_EQ(refused, 3) << "the log filled up";
        // SIGKILL leaves no chance to tidy up, so the next server must work from whatever had
        // reached the disk. A death by signal is reported as 128 plus the signal number, here 137.
        EXPECT_EQ(limited.Stop(SIGKILL), 128 + SIGKILL);
    }
    ServerProcess again(Flags());
    // Draws without the limit until code 2 says the type is empty.
    for (;;) {
        const auto reply = Post(again, "type=1");
        if (reply["status"]["success"] != true) {
            EXPECT_EQ(reply["status"]["code"], 2);
            break;
        }
        EXPECT_TRUE(received.insert(Unscramble(reply["enity"]["code"], "KPZ.RVN")).second) << "handed out twice";
    }
    // If the limited server handed out n codes, this one must hand out the other 60 - n. A code
    // marked but refused would leave the total short; one handed out but not recorded would come
    // back and fail the insert above.
    EXPECT_EQ(received.size(), 60u) << "a refused draw marked nothing";
}

TEST_F(ServerE2eTest, MalformedFormsAndUnknownTypesAnswerSuccessFalse) {
    ServerProcess server(Flags());
    struct Case {
        const char* body;
        const char* contentType;
        int code;
    };
    // Code 3 stands for a form that cannot be read as exactly one whole number, and code 1 for a
    // readable type the server does not know. 99999999999 is all digits but does not fit 32 bits.
    // The JSON body names a valid type, yet its content type is not that of a form.
    const Case cases[] = {
        {"", "application/x-www-form-urlencoded", 3},
        {"type=", "application/x-www-form-urlencoded", 3},
        {"type=one", "application/x-www-form-urlencoded", 3},
        {"type=1x", "application/x-www-form-urlencoded", 3},
        {"type=1&type=2", "application/x-www-form-urlencoded", 3},
        {"type=99999999999", "application/x-www-form-urlencoded", 3},
        {R"({"type": 1})", "application/json", 3},
        {"type=9", "application/x-www-form-urlencoded", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const auto reply = Post(server, c.body, c.contentType);
        EXPECT_EQ(reply["status"]["success"], false);
        EXPECT_EQ(reply["status"]["code"], c.code);
        EXPECT_FALSE(reply["status"]["msg"].get<std::string>().empty());
    }
    httplib::Client client(server.Url().substr(0, server.Url().size() - 1));
    // The form itself is valid and names a type with codes left, so its size is the one reason to
    // refuse it. The answer is an HTTP status here, not a code in the envelope.
    auto big = client.Post("/code/draw", "type=1&pad=" + std::string(64 * 1024, 'x'), "application/x-www-form-urlencoded");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, 413) << "an oversized form is not read";
    EXPECT_EQ(client.Get("/config/nothing")->status, 404);
    EXPECT_EQ(Post(server, "type=1")["status"]["success"], true) << "none of that used a code";
}

TEST_F(ServerE2eTest, ItLogsOneLinePerRequestWithoutTheCodeAndStopsCleanlyOnSigint) {
    ServerProcess server(Flags());
    httplib::Client client(server.Url().substr(0, server.Url().size() - 1));
    auto list = client.Get("/config/list");
    ASSERT_TRUE(list);
    EXPECT_EQ(json::parse(list->body)["enity"], json::parse(R"([{"id": 7, "config_name": "example.com/a", "config_status": 1}])"));
    Post(server, "type=1");
    // A request's line is written once its reply has gone, so it may trail the reply a little.
    std::vector<std::string> lines;
    // Both request lines are awaited before the stop, so that the two stop lines come after them
    // at fixed places. A line that fails to come ends the test instead of looping on.
    while (lines.size() < 2) {
        auto line = server.ReadLine();
        ASSERT_TRUE(line);
        lines.push_back(*line);
    }
    EXPECT_EQ(server.Stop(SIGINT), 0);
    while (auto line = server.ReadLine(std::chrono::milliseconds(500))) lines.push_back(*line);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_THAT(lines[0], testing::MatchesRegex(R"(127\.0\.0\.1 GET /config/list 200 success [0-9.]+ ms)"));
    // The pattern must match the whole line, so there is no room in it for the drawn code; the
    // type is all that is logged of the form.
    EXPECT_THAT(lines[1], testing::MatchesRegex(R"(127\.0\.0\.1 POST /code/draw 200 success type=1 [0-9.]+ ms)"));
    EXPECT_EQ(lines[2], "stopping on SIGINT");
    EXPECT_EQ(lines[3], "stopped");
}

TEST_F(ServerE2eTest, TheKeyComesFromTheFlagOrTheEnvironment) {
    // The lambda builds the longer flag list inside the constructor call.
    ServerProcess flagged([&] {
        auto flags = Flags();
        flags.insert(flags.end(), {"--key", "abc"});
        return flags;
    }());
    EXPECT_EQ(Unscramble(Post(flagged, "type=1")["enity"]["code"], "abc"), "AAA111");
    // A child process takes its environment when it starts, so the variable is needed only while
    // the server is constructed. Removing it right after keeps it from servers and games started
    // later.
    setenv("PARKOUR_SECRET_KEY", "Zq9", 1);
    ServerProcess fromEnvironment(Flags());
    unsetenv("PARKOUR_SECRET_KEY");
    // Both servers run at once on one database. `flagged` has already drawn AAA111, so this one
    // gets BBB222, scrambled with its own key.
    EXPECT_EQ(Unscramble(Post(fromEnvironment, "type=1")["enity"]["code"], "Zq9"), "BBB222");
}

TEST_F(ServerE2eTest, BrokenStartUpInputEndsWithStatus2) {
    struct Case {
        const char* name;
        const char* codes;
        const char* config;
        std::vector<std::string> extra;
    };
    // Each row breaks one input and keeps the others valid, so that the refusal can be put down to
    // that input.
    const Case cases[] = {
        {"codes not JSON", "{\"1\": [", "[]", {}},
        {"a code with a comma", R"({"1": ["A,B"]})", "[]", {}},
        {"a type not decimal", R"({"one": ["AB"]})", "[]", {}},
        {"config not a list", R"({"1": ["AB"]})", R"({"id": 1})", {}},
        {"config entry with a string status", R"({"1": ["AB"]})", R"([{"id": 1, "config_name": "x", "config_status": "1"}])", {}},
        {"a key beyond ASCII", R"({"1": ["AB"]})", "[]", {"--key", "ключ"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write("codes.json", c.codes);
        dir.Write("config.json", c.config);
        auto flags = Flags();
        flags.insert(flags.end(), c.extra.begin(), c.extra.end());
        ServerProcess server(flags);
        // A server that refuses to start announces no address, so the URL stays empty.
        EXPECT_TRUE(server.Url().empty());
        EXPECT_EQ(server.Wait(), 2);
    }
}

// --- the game's side ---

std::vector<json> RunGame(const std::string& script, std::vector<std::string> flags, int& status, const TempDir& data) {
    // The seed is fixed so that runs are repeatable, and the caller's flags follow the common
    // ones.
    std::vector<std::string> args{PARKOUR_EXE, "--headless", "--seed", "1", "--data-dir", data.Path().string(), "--script", "-"};
    args.insert(args.end(), flags.begin(), flags.end());
    testing_support::ChildProcess game(args);
    game.Write(script);
    // As the script comes from standard input, closing it tells the game that no more commands
    // follow.
    game.CloseInput();
    std::vector<json> lines;
    for (const auto& line : game.ReadAll()) lines.push_back(json::parse(line));
    status = game.Wait();
    return lines;
}

TEST(GameServerLinkE2eTest, FlagsThatCannotBeUsedEndTheGameAtOnce) {
    TempDir data;
    // The rows are a scheme that is not accepted, an address without a scheme, and a channel name
    // that is refused.
    for (std::vector<std::string> flags : {std::vector<std::string>{"--server", "ftp://127.0.0.1/"},
                                           std::vector<std::string>{"--server", "127.0.0.1:8787"},
                                           std::vector<std::string>{"--channel", "huawei"}}) {
        SCOPED_TRACE(flags[1]);
        int status = -1;
        RunGame("", flags, status, data);
        EXPECT_NE(status, 0);
        // A process killed by a signal is reported as 128 plus its number, such as 139 for
        // SIGSEGV, so a deliberate exit status lies below 128.
        EXPECT_LT(status, 128) << "a refusal, not a crash";
    }
}

TEST(GameServerLinkE2eTest, TheDumpsShowTheAdStateAndNoListAndTheKeyIsNeverPrinted) {
    TempDir data;
    int status = -1;
    // The game inherits this recognisable key, and the loop below looks for it in each line of
    // output, not just in the two dumps.
    setenv("PARKOUR_SECRET_KEY", "NEVERPRINTED", 1);
    // Both dumps come before the first `step`, so they show the state at the start.
    const auto lines = RunGame("dump admgr\ndump configs\nstep 2\necho end\n",
                               {"--host", "simulated", "--ad-delay", "0", "--channel", "wdj"}, status, data);
    unsetenv("PARKOUR_SECRET_KEY");
    EXPECT_EQ(status, 0);
    std::vector<json> states;
    for (const auto& line : lines) {
        EXPECT_THAT(line.dump(), testing::Not(HasSubstr("NEVERPRINTED")));
        if (line["kind"] == "state") states.push_back(line["value"]);
    }
    ASSERT_EQ(states.size(), 2u);
    // The extra parentheses are needed: the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ(states[0], (json{{"adType", 0}, {"adIndex", 0}}));
    EXPECT_TRUE(states[1].is_null()) << "no list before a reply";
}

}  // namespace
