// The game server on PostgreSQL (a throw-away cluster that tools/pg_test_cluster starts for the
// test run): two servers share one database and never hand out a code twice; the password comes
// from the environment and never shows; a read-only database refuses draws with code 4 and loses
// nothing.

#include <httplib.h>

#include <gmock/gmock.h>

#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <thread>

#include "../net/server_process.h"
#include "child_process.h"
#include "temp_dir.h"

namespace {

using nlohmann::json;
using net_testing::ServerProcess;
using testing::HasSubstr;
using testing_support::TempDir;

// Gives the first line of a file without its newline. A missing file yields an empty string,
// because a failed open leaves `line` untouched; SetUp relies on this to notice that no cluster
// was started.
std::string ReadLine(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// XORs each byte with the key, which starts again every 7 bytes at its default length. XOR undoes
// itself, so the same pass both scrambles and restores. The key must not be empty, since its size
// is the divisor of the index.
std::string Unscramble(std::string code, const std::string& key = "KPZ.RVN") {
    for (std::size_t i = 0; i < code.size(); ++i) code[i] = static_cast<char>(code[i] ^ key[i % key.size()]);
    return code;
}

// Sends one draw as a form post. A request that got no reply at all comes back as null JSON, while
// a refusal by the server is an ordinary object with its own status code. A body that is not JSON
// throws.
json Draw(httplib::Client& client, const std::string& type = "1") {
    auto reply = client.Post("/code/draw", "type=" + type, "application/x-www-form-urlencoded");
    return reply ? json::parse(reply->body) : json();
}

class ServerPostgresE2eTest : public testing::Test {
public:
    TempDir dir;
    std::string password = ReadLine(PARKOUR_PG_STATE "/password");
    std::string url;

    // Gives each test a database of its own, so codes marked as drawn by one test cannot change
    // what another one receives. The random number in the name keeps repeated runs on the same
    // cluster apart.
    void SetUp() override {
        const std::string server = ReadLine(PARKOUR_PG_STATE "/url");
        ASSERT_FALSE(server.empty()) << "no test cluster: tools/pg_test_cluster start " PARKOUR_PG_STATE;
        // Has to come before the first Sql call: psql takes the password from PGPASSWORD, as the
        // URL is not meant to carry it.
        setenv("PGPASSWORD", password.c_str(), 1);
        std::random_device seed;
        const std::string name = "parkour_" + std::to_string(seed());
        Sql("CREATE DATABASE " + name);
        // Swaps the database name for the new one by keeping everything up to the last slash: a
        // URL ending in "/postgres" then ends in "/parkour_123".
        url = server.substr(0, server.rfind('/') + 1) + name;
        dir.Write("config.json", R"([{"id": 1, "config_name": "a", "config_status": 1}])");
    }
    void TearDown() override { unsetenv("PGPASSWORD"); }

    /// Runs `sql` on the cluster's maintenance database.
    void Sql(const std::string& sql) {
        // Connects to the cluster's own URL, not to `url`, so the test database can be created or
        // altered from outside it. ON_ERROR_STOP makes a failed statement show in the exit status.
        testing_support::ChildProcess psql({"/usr/bin/psql", "-q", "-v", "ON_ERROR_STOP=1", ReadLine(PARKOUR_PG_STATE "/url"), "-c", sql});
        psql.ReadAll();
        // A failed assertion returns from Sql only; the calling test is marked as failed but
        // carries on.
        ASSERT_EQ(psql.Wait(), 0) << sql;
    }
    // A count of 3 writes P1000, P1001 and P1002 under type 1. Type 4 is listed without codes,
    // which lets a test tell an empty type from an unknown one. Call it before starting a server
    // with Flags, which names this file.
    void WriteCodes(int count) {
        std::string list;
        for (int i = 0; i < count; ++i) list += (i ? ",\"P" : "\"P") + std::to_string(1000 + i) + "\"";
        dir.Write("codes.json", "{\"1\": [" + list + "], \"4\": []}");
    }
    // The database URL must stay at index 1, because the refused-password test overwrites that
    // element.
    std::vector<std::string> Flags() const {
        return {"--db", url, "--codes", (dir.Path() / "codes.json").string(), "--config", (dir.Path() / "config.json").string()};
    }
    // An httplib client is built from scheme, host and port without a path, so the last character
    // of the server's URL is cut off.
    static httplib::Client Client(const ServerProcess& server) { return httplib::Client(server.Url().substr(0, server.Url().size() - 1)); }
};

TEST_F(ServerPostgresE2eTest, TwoServersShareTheCodesUntilEveryClientIsToldNoneAreLeft) {
    WriteCodes(300);
    ServerProcess first(Flags());
    ServerProcess second(Flags());
    ASSERT_FALSE(first.Url().empty());
    ASSERT_FALSE(second.Url().empty());
    std::mutex mutex;
    // A multiset keeps duplicates, so a code handed out twice makes it larger than the set built
    // from it below.
    std::multiset<std::string> received;
    // Each thread writes only its own element and the vector never grows, so no lock is needed; it
    // is read after the joins.
    std::vector<int> lastRefusal(16, 0);
    std::vector<std::thread> clients;
    for (int i = 0; i < 16; ++i) {
        // `i` is captured by value because the loop goes on changing it while the threads run. Odd
        // clients use the second server and even ones the first, eight on each.
        clients.emplace_back([&, i] {
            auto client = Client(i % 2 ? second : first);
            for (;;) {
                const auto reply = Draw(client);
                if (reply["status"]["success"] != true) {
                    lastRefusal[i] = reply.is_null() ? -1 : reply["status"]["code"].get<int>();
                    return;
                }
                std::lock_guard lock(mutex);
                received.insert(Unscramble(reply["enity"]["code"]));
            }
        });
    }
    for (auto& client : clients) client.join();
    EXPECT_EQ(received.size(), 300u);
    EXPECT_EQ(std::set<std::string>(received.begin(), received.end()).size(), received.size()) << "a code went out twice";
    EXPECT_THAT(lastRefusal, testing::Each(2));
    auto client = Client(first);
    // Type 4 exists but has no codes, so it answers 2 just like the drained type 1; type 9 is not
    // in the codes file and answers 1.
    EXPECT_EQ(Draw(client, "4")["status"]["code"], 2);
    EXPECT_EQ(Draw(client, "9")["status"]["code"], 1);
    EXPECT_EQ(first.Stop(), 0);
    EXPECT_EQ(second.Stop(), 0);
    for (auto* server : {&first, &second}) {
        // Collects what each server printed, up to the first 200 ms without a line. Reading after
        // Stop brings in the lines written during shutdown too.
        for (const auto& line : std::vector<std::string>([&] {
                 std::vector<std::string> lines;
                 while (auto line = server->ReadLine(std::chrono::milliseconds(200))) lines.push_back(*line);
                 return lines;
             }())) {
            EXPECT_THAT(line, testing::Not(HasSubstr(password)));
        }
    }
}

TEST_F(ServerPostgresE2eTest, AReadOnlyDatabaseRefusesWithCode4AndLosesNothing) {
    WriteCodes(3);
    {
        ServerProcess server(Flags());
        auto client = Client(server);
        EXPECT_EQ(Unscramble(Draw(client)["enity"]["code"]), "P1000");
    }
    const std::string name = url.substr(url.rfind('/') + 1);
    // PostgreSQL applies a database's default settings to new sessions only, so the first server
    // is ended by its scope before this and a new one is started after it.
    Sql("ALTER DATABASE " + name + " SET default_transaction_read_only = on");
    {
        ServerProcess server(Flags());
        ASSERT_FALSE(server.Url().empty()) << "a read-only database still serves";
        auto client = Client(server);
        for (int i = 0; i < 3; ++i) {
            const auto reply = Draw(client);
            EXPECT_EQ(reply["status"]["success"], false);
            EXPECT_EQ(reply["status"]["code"], 4);
        }
    }
    Sql("ALTER DATABASE " + name + " SET default_transaction_read_only = off");
    ServerProcess server(Flags());
    auto client = Client(server);
    // Had the three refused draws used up codes, P1001 and P1002 would be gone and this draw would
    // be refused as well.
    EXPECT_EQ(Unscramble(Draw(client)["enity"]["code"]), "P1001") << "the refused draws marked nothing";
}

TEST_F(ServerPostgresE2eTest, APasswordInTheUrlOrAWrongOneIsRefusedAtStart) {
    WriteCodes(1);
    // Carries the correct password, so the refusal comes from where the password stands and not
    // from a failed login.
    const auto withPassword = "postgresql://parkour:" + password + "@" + url.substr(url.find('@') + 1);
    for (const auto& db : {withPassword, url + "?password=x"}) {
        auto flags = Flags();
        flags[1] = db;
        ServerProcess server(flags);
        EXPECT_TRUE(server.Url().empty());
        EXPECT_EQ(server.Wait(), 2);
    }
    // Replaces the value set in SetUp. The URL is now acceptable, so only the login itself can
    // fail; TearDown clears the variable.
    setenv("PGPASSWORD", "wrong", 1);
    ServerProcess server(Flags());
    EXPECT_TRUE(server.Url().empty());
    EXPECT_EQ(server.Wait(), 2);
}

}  // namespace
