#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace net_testing {

/// The reference server started as a child process on a free loopback port (`--port 0`); its
/// output is read line by line. Stopped with SIGKILL if the test did not stop it.
class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> flags) {
        std::vector<std::string> argv{PARKOUR_SERVER_EXE, "--port", "0"};
        argv.insert(argv.end(), flags.begin(), flags.end());
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        const int failed = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        fromChild_ = out[0];
        if (failed != 0) throw std::runtime_error("cannot start " + argv[0]);
        const auto first = ReadLine();
        const std::string prefix = "listening on ";
        if (first && first->rfind(prefix, 0) == 0) url_ = first->substr(prefix.size());
    }
    ~ServerProcess() {
        if (!exitStatus_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(fromChild_);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    /// "http://127.0.0.1:PORT/", or empty when the server did not come up.
    const std::string& Url() const { return url_; }

    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (auto newline = buffer_.find('\n'); newline != std::string::npos) {
                std::string line = buffer_.substr(0, newline);
                buffer_.erase(0, newline + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd fd{fromChild_, POLLIN, 0};
            if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
            char chunk[4096];
            const ssize_t n = read(fromChild_, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    /// Sends `signal` and waits for the exit; the exit status (128 + signal when killed by one).
    int Stop(int signal = SIGTERM) {
        if (!exitStatus_) {
            kill(pid_, signal);
            Wait();
        }
        return *exitStatus_;
    }
    int Wait() {
        if (!exitStatus_) {
            int status = 0;
            waitpid(pid_, &status, 0);
            exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return *exitStatus_;
    }

private:
    pid_t pid_ = -1;
    int fromChild_ = -1;
    std::string buffer_;
    std::string url_;
    std::optional<int> exitStatus_;
};

}  // namespace net_testing
