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

namespace testing_support {

/// A program started with pipes on its standard input and output, for end-to-end tests that
/// talk to it line by line. Standard error is left to the test's own.
class ChildProcess {
public:
    explicit ChildProcess(std::vector<std::string> argv) {
        int in[2];
        int out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        const int failed = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        toChild_ = in[1];
        fromChild_ = out[0];
        if (failed != 0) throw std::runtime_error("cannot start " + argv[0]);
    }
    ~ChildProcess() {
        CloseInput();
        if (fromChild_ >= 0) close(fromChild_);
        if (pid_ > 0 && !exitStatus_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void Write(const std::string& text) {
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = write(toChild_, text.data() + done, text.size() - done);
            if (n <= 0) throw std::runtime_error("write to child failed");
            done += static_cast<std::size_t>(n);
        }
    }
    void CloseInput() {
        if (toChild_ >= 0) close(toChild_);
        toChild_ = -1;
    }

    /// The next output line, or nothing at the end of output or after `timeout` without one.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        timedOut_ = false;
        for (;;) {
            if (auto newline = buffer_.find('\n'); newline != std::string::npos) {
                std::string line = buffer_.substr(0, newline);
                buffer_.erase(0, newline + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd fd{fromChild_, POLLIN, 0};
            if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0) {
                timedOut_ = true;
                return std::nullopt;
            }
            char chunk[4096];
            const ssize_t n = read(fromChild_, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    /// Every remaining output line. A program silent for longer than a line's timeout is killed:
    /// left running, it would block on its full output pipe and a later Wait would never return.
    std::vector<std::string> ReadAll() {
        std::vector<std::string> lines;
        while (auto line = ReadLine()) lines.push_back(*line);
        if (timedOut_ && !exitStatus_) kill(pid_, SIGKILL);
        return lines;
    }
    /// Sends `signal` unless the program already ended, then waits for the exit status.
    int Stop(int signal = SIGTERM) {
        if (!exitStatus_) kill(pid_, signal);
        return Wait();
    }
    pid_t Pid() const { return pid_; }
    /// The exit status: 128 + the signal when a signal ended the program.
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
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string buffer_;
    std::optional<int> exitStatus_;
    bool timedOut_ = false;
};

}  // namespace testing_support
