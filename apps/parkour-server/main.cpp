// The game's server: serves the game's "config/list" and "code/draw"; "import" loads codes into
// its database.

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "command_line.h"
#include "game_server.h"
#include "log_sink.h"

namespace {

// rfind from position 0 can match only at the start, which makes it a prefix test.
bool IsPostgres(const std::string& db) { return db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0; }

// Every open connection is a descriptor: take all the system allows this process.
void RaiseDescriptorLimit() {
    rlimit limit{};
    // Raises the soft limit to the hard one, which needs no privilege. If that fails, the server
    // runs on with the limit it has.
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// Returns the process's exit status: 0 when done, 2 when a codes file cannot be read, 1 when the
// database cannot be opened or the import fails.
int Import(const std::string& db, const std::string& codesFile, const std::string& usedFile) {
    std::string error;
    parkour_server::CodeLists codes;
    parkour_server::CodeLists used;
    // Both files are read before the database is opened, so a bad file leaves the database
    // untouched. An empty `usedFile` means that none was given.
    if (!parkour_server::ReadCodeLists(codesFile, codes, error) ||
        (!usedFile.empty() && !parkour_server::ReadCodeLists(usedFile, used, error))) {
        std::fprintf(stderr, "parkour-server import: %s\n", error.c_str());
        return 2;
    }
    auto store = parkour_server::OpenCodeStore(db, error);
    bool imported = false;
    parkour_server::CodeStore::ImportCount count;
    // Unlike the import at the server's start, this one also adds to a database that already holds
    // codes. `error` is filled by whichever of the two calls failed.
    if (!store || !store->Import(codes, used, /*onlyIfEmpty=*/false, imported, count, error)) {
        std::fprintf(stderr, "parkour-server import: %s\n", error.c_str());
        return 1;
    }
    std::printf("imported %lld new codes, %lld marked handed out, into %s\n", static_cast<long long>(count.added),
                static_cast<long long>(count.markedUsed), db.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    parkour_server::ServerOptions options;
    options.config = std::filesystem::path(PARKOUR_SERVER_DATA_DIR) / "config.json";
    options.codes = (std::filesystem::path(PARKOUR_SERVER_DATA_DIR) / "codes.json").string();
    const char* envKey = std::getenv("PARKOUR_SECRET_KEY");
    // A variable that is set but empty counts as not set. --key overrides either value.
    options.key = envKey && *envKey ? envKey : "KPZ.RVN";
    // hardware_concurrency may return 0 when the number is unknown, which becomes 1 here; 64
    // becomes 16. --threads may still ask for more.
    options.threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
    // 0 stands for "not given", as the option's range starts at 1; the default depends on --db and
    // is chosen after parsing.
    int dbConnections = 0;
    double headSeconds = 10;
    double bodySeconds = 10;

    CLI::App app{"The game server of Parkour Run.\n"
                 "GET /config/list answers the configuration list; POST /code/draw (form field \"type\") "
                 "answers the next unused code of that type, scrambled with the shared key; GET /healthz and "
                 "GET /metrics are for the operator."};
    app.add_option("--listen", options.listen, "IP address to listen on")->capture_default_str();
    // The range also keeps Listen's cast to unsigned short from changing the number.
    app.add_option("--port", options.port, "Port; 0 takes a free one")->capture_default_str()->check(CLI::Range(0, 65535));
    app.add_option("--config", options.config, "JSON array of configuration entries, read again when it changes")
        ->capture_default_str();
    app.add_option("--codes", options.codes,
                   "JSON object of code lists by decimal type, imported with its .used record when the database holds "
                   "no codes yet")
        ->capture_default_str();
    app.add_option("--db", options.db,
                   "SQLite database file (default: the codes file's name plus .db), or "
                   "postgresql://[USER@]HOST[:PORT]/NAME with the password in PGPASSWORD or ~/.pgpass");
    // The default is not shown: the key is a secret.
    app.add_option("--key", options.key, "Scrambling key shared with the game (default: $PARKOUR_SECRET_KEY, else the built-in one)");
    app.add_option("--threads", options.threads, "Threads serving connections")->capture_default_str()->check(CLI::Range(1, 256));
    app.add_option("--db-connections", dbConnections, "Database connections (default: 1 for SQLite, 4 for PostgreSQL)")
        ->check(CLI::Range(1, 256));
    app.add_option("--head-timeout", headSeconds, "Seconds a client has to send a request's head, and to stay idle")
        ->capture_default_str()->check(CLI::PositiveNumber);
    app.add_option("--body-timeout", bodySeconds, "Seconds a client has to send a request's body")
        ->capture_default_str()->check(CLI::PositiveNumber);
    app.add_option("--max-connections-per-address", options.limits.maxConnectionsPerAddress,
                   "Open connections from one client address")
        ->capture_default_str()->check(CLI::Range(1, 1'000'000));
    app.add_option("--max-connections", options.limits.maxConnections, "Open connections in all")
        ->capture_default_str()->check(CLI::Range(1, 10'000'000));

    auto* import = app.add_subcommand("import", "Load codes into the database (codes already there are kept) and mark "
                                                "the handed-out ones; the server need not be stopped");
    // --db and --codes are the server's own, given after the word "import" as well.
    import->fallthrough();
    std::string usedFile;
    import->add_option("--used", usedFile, "JSON object of code lists already handed out");
    // A status here means the run ends now with it; otherwise the options are filled in.
    if (auto status = ParseCommandLine(app, argc, argv, "parkour-server")) return *status;
    // Done after parsing, since the default follows --codes: "codes.json" gives "codes.json.db".
    // It comes before the import, so that both ways of running use the same database.
    if (options.db.empty()) options.db = options.codes + ".db";
    if (*import) return Import(options.db, options.codes, usedFile);

    options.dbConnections = dbConnections > 0 ? dbConnections : (IsPostgres(options.db) ? 4 : 1);
    // Seconds may be fractional: 2.5 becomes 2500 ms, and anything below a millisecond is dropped.
    options.limits.headTimeout = std::chrono::milliseconds(static_cast<long>(headSeconds * 1000));
    options.limits.bodyTimeout = std::chrono::milliseconds(static_cast<long>(bodySeconds * 1000));
    // Writing to a socket or pipe whose other end is closed would otherwise kill the process.
    // Ignored, it becomes a write error, on which a session closes and the log drops its lines.
    signal(SIGPIPE, SIG_IGN);
    // A file that reaches its size limit fails the write (a refusal of the draw), not the process.
    signal(SIGXFSZ, SIG_IGN);
    RaiseDescriptorLimit();

    // Declared before the server, so it is destroyed after it: the server can log to its very end,
    // and the sink's destructor still writes "stopped".
    parkour_server::LogSink sink(STDOUT_FILENO);
    const auto Print = [&sink](const std::string& line) { sink.Line(line); };
    parkour_server::GameServer server(options, Print);
    std::string error;
    // Goes straight to stderr rather than through the sink, with the same status 2 as an
    // unreadable file in Import.
    if (!server.Start(error)) {
        std::fprintf(stderr, "parkour-server: %s\n", error.c_str());
        return 2;
    }
    // Logged after Start, because only then does Port give the real number when port 0 was asked
    // for. Connections that arrive before Run wait in the system's queue.
    Print("listening on http://" + options.listen + ":" + std::to_string(server.Port()) + "/");
    server.Run();
    Print("stopped");
    return 0;
}
