// The reference game server: serves the game's "config/list" and "code/draw" on 127.0.0.1.

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>

#include "command_line.h"
#include "game_server.h"

namespace {

std::mutex outputMutex;

void Print(const std::string& line) {
    std::lock_guard lock(outputMutex);
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    parkour_server::ServerOptions options;
    options.config = std::filesystem::path(PARKOUR_SERVER_DATA_DIR) / "config.json";
    options.codes = std::filesystem::path(PARKOUR_SERVER_DATA_DIR) / "codes.json";
    const char* envKey = std::getenv("PARKOUR_SECRET_KEY");
    options.key = envKey && *envKey ? envKey : "KPZ.RVN";

    CLI::App app{"The reference server of Parkour Run, on 127.0.0.1 only.\n"
                 "GET /config/list answers the configuration list; POST /code/draw (form field \"type\") "
                 "answers the next unused code of that type, scrambled with the shared key."};
    app.add_option("--port", options.port, "Port on 127.0.0.1; 0 takes a free one")
        ->capture_default_str()
        ->check(CLI::Range(0, 65535));
    app.add_option("--config", options.config, "JSON array of configuration entries")->capture_default_str();
    app.add_option("--codes", options.codes,
                   "JSON object of code lists by decimal type; handed-out codes go to the same name plus .used")
        ->capture_default_str();
    // The default is not shown: the key is a secret.
    app.add_option("--key", options.key, "Scrambling key shared with the game (default: $PARKOUR_SECRET_KEY, else the built-in one)");
    if (auto status = ParseCommandLine(app, argc, argv, "parkour-server")) return *status;

    // Signals are taken by one thread with sigwait: every thread the server starts inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    parkour_server::GameServer server(options, Print);
    std::string error;
    if (!server.Start(error)) {
        std::fprintf(stderr, "parkour-server: %s\n", error.c_str());
        return 2;
    }

    std::atomic<bool> done{false};
    std::thread waiter([&] {
        const timespec tick{0, 100'000'000};
        bool stopping = false;
        while (!done) {
            const int signal = sigtimedwait(&stopSignals, nullptr, &tick);
            if (!stopping && (signal == SIGINT || signal == SIGTERM)) {
                Print(std::string("stopping on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
                stopping = true;
            }
            // Again every tick: a stop that comes before the server listens would otherwise be lost.
            if (stopping) server.Stop();
        }
    });

    Print("listening on http://127.0.0.1:" + std::to_string(server.Port()) + "/");
    server.Run();
    done = true;
    waiter.join();
    Print("stopped");
    return 0;
}
