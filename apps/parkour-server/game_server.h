#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "code_store.h"

namespace httplib {
class Server;
}

namespace parkour_server {

struct ServerOptions {
    /// 0: any free port (the one taken is printed).
    int port = 8787;
    std::filesystem::path config;
    std::filesystem::path codes;
    /// Shared with the game, which descrambles with it. Never logged.
    std::string key;
};

/// The game's server on 127.0.0.1: GET "config/list" answers the configuration list of the
/// config file (read again for every request, so it can change while the server runs), POST
/// "code/draw" the next unused code of the form's "type", scrambled with the key. Both answer
/// in the game's envelope {"status": {code, msg, success}, "enity": ...}; refusals answer
/// success false with a code and a message. Each request is logged on one line.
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

    /// Checks the key, loads the codes, binds the port; false with `error` set on a fault.
    bool Start(std::string& error);
    int Port() const { return port_; }
    /// Serves until Stop.
    void Run();
    /// Any thread.
    void Stop();

    /// Each byte of `code` combined with the key's byte at the same place modulo its length; the
    /// same as the game's 16-bit units, since codes and key are ASCII.
    static std::string Scramble(const std::string& code, const std::string& key);

private:
    void Routes();

    ServerOptions options_;
    LogLine log_;
    CodeStore store_;
    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
};

}  // namespace parkour_server
