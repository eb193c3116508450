/*
 * Starts a program as a child process with empty standard input and default signal handling, and
 * lets the caller poll by pid until it has ended.
 */
#include "engine/process_launcher.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace engine {

pid_t PosixProcessLauncher::Spawn(const std::vector<std::string>& argv, std::string& error) {
    if (argv.empty() || argv[0].empty()) {
        error = "no program to start";
        return -1;
    }
    std::vector<std::string> copies = argv;  // posix_spawnp takes char* const*
    std::vector<char*> args;
    for (auto& arg : copies) args.push_back(arg.data());
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A blocked signal mask and ignored signals would both pass through exec into the program.
    // Each reset takes effect only with its flag in setflags.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    // The error comes back as the return value, not through errno.
    const int failed = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        error = std::strerror(failed);
        return -1;
    }
    return pid;
}

bool PosixProcessLauncher::Reap(pid_t pid) {
    int status = 0;
    // WNOHANG returns 0 at once while the child runs, so the result is false and the caller asks
    // again later. Once it has ended, this call also clears the zombie.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return true;
    // Someone else reaped it already: it is gone either way.
    return done == -1 && errno == ECHILD;
}

}  // namespace engine
