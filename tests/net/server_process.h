#pragma once

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "temp_dir.h"

namespace net_testing {

/// The reference server started as a child process on a free loopback port (`--port 0`), ready
/// once it says where it listens; its output is read line by line. Stopped with SIGKILL if the
/// test did not stop it. Given neither a codes file nor a database, it keeps the shipped codes in
/// a database of its own, so that no test writes beside the shipped files.
class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> flags = {}) : process_(Argv(std::move(flags), database_)) {
        const std::string prefix = "listening on ";
        while (auto line = ReadLine()) {
            if (line->rfind(prefix, 0) == 0) {
                url_ = line->substr(prefix.size());
                break;
            }
        }
    }

    /// "http://127.0.0.1:PORT/", or empty when the server did not come up.
    const std::string& Url() const { return url_; }

    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        return process_.ReadLine(timeout);
    }
    /// Sends `signal` and waits for the exit; the exit status (128 + signal when killed by one).
    int Stop(int signal = SIGTERM) { return process_.Stop(signal); }
    int Wait() { return process_.Wait(); }

private:
    static std::vector<std::string> Argv(std::vector<std::string> flags, const testing_support::TempDir& database) {
        std::vector<std::string> argv{PARKOUR_SERVER_EXE, "--port", "0"};
        const auto has = [&](const char* flag) { return std::find(flags.begin(), flags.end(), flag) != flags.end(); };
        if (!has("--codes") && !has("--db")) argv.insert(argv.end(), {"--db", (database.Path() / "codes.db").string()});
        argv.insert(argv.end(), flags.begin(), flags.end());
        return argv;
    }

    testing_support::TempDir database_;
    testing_support::ChildProcess process_;
    std::string url_;
};

}  // namespace net_testing
