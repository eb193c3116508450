#pragma once

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <vector>
#include <boost/asio/signal_set.hpp>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "config_list.h"
#include "http_front.h"
#include "metrics.h"
#include "store_workers.h"

namespace parkour_server {

struct ServerOptions {
    std::string listen = "127.0.0.1";
    /// 0: any free port (the one taken is printed).
    int port = 8787;
    std::filesystem::path config;
    /// Imported on a first start, when the database holds no codes yet, with its ".used" record.
    std::string codes;
    /// A SQLite file, or postgresql://[USER@]HOST[:PORT]/NAME.
    std::string db;
    /// Shared with the game, which descrambles with it. Never logged.
    std::string key;
    /// Threads running the network front.
    int threads = 2;
    /// Database connections, each on a thread of its own (SQLite: one writer at a time anyway).
    int dbConnections = 1;
    FrontLimits limits;
};

/// The game's server: GET "config/list" answers the configuration list of the config file
/// (read again when it changes), POST "code/draw" the next unused code of the form's "type",
/// scrambled with the key. Both answer in the game's envelope
/// {"status": {code, msg, success}, "enity": ...}; refusals answer success false with a code and
/// a message. GET "healthz" and "metrics" are for the operator. Each request is logged on one line.
class GameServer {
public:
    /// Envelope codes of the refusals.
    static constexpr int kUnknownType = 1;
    static constexpr int kNoneLeft = 2;
    static constexpr int kBadForm = 3;
    static constexpr int kNotRecorded = 4;
    static constexpr int kNoConfig = 5;

    using LogLine = std::function<void(const std::string&)>;

    GameServer(ServerOptions options, LogLine log);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    /// Checks the key, opens the database (importing the codes file into an empty one), reads
    /// the configuration list, binds the address; false with `error` set on a fault.
    bool Start(std::string& error);
    int Port() const { return front_->Port(); }
    /// Serves on the option's threads until SIGINT, SIGTERM or Stop; then closes every idle
    /// connection, answers those in progress and returns.
    void Run();
    /// Any thread.
    void Stop();

    /// Each byte of `code` combined with the key's byte at the same place modulo its length; the
    /// same as the game's 16-bit units, since codes and key are ASCII.
    static std::string Scramble(const std::string& code, const std::string& key);

private:
    void Handle(HttpRequest&& request, HttpFront::Responder respond);
    void Draw(const HttpRequest& request, HttpFront::Responder respond);
    void Finished(const HttpRequest& request, const HttpResponse& response);
    bool ImportIfEmpty(CodeStore& store, std::string& error);

    ServerOptions options_;
    LogLine log_;
    /// One per network thread; the first also runs the signals, the watch and the acceptor.
    std::vector<std::unique_ptr<boost::asio::io_context>> contexts_;
    std::vector<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> keepRunning_;
    std::atomic<bool> stopping_{false};
    boost::asio::io_context& io_;
    boost::asio::signal_set signals_;
    ConfigList config_;
    Metrics metrics_;
    std::unique_ptr<StoreWorkers> workers_;
    std::unique_ptr<HttpFront> front_;
};

/// Opens the database of `db` (a file, or a postgresql:// URL); null with `error` set.
std::unique_ptr<CodeStore> OpenCodeStore(const std::string& db, std::string& error);

}  // namespace parkour_server
