#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace engine {

/// Starts helper programs (the desktop's URL opener) and reaps them. A seam, so that tests can
/// see exactly which argument vector would be started without starting anything.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    /// Starts argv[0], looked up on PATH, with exactly these arguments: no shell, so no word
    /// splitting, quoting or expansion. The new process id, or -1 with the reason in `error`.
    virtual pid_t Spawn(const std::vector<std::string>& argv, std::string& error) = 0;
    /// True once `pid` has ended and been reaped. Never blocks.
    virtual bool Reap(pid_t pid) = 0;
};

/// posix_spawnp with standard input from /dev/null, an empty signal mask and default signal
/// dispositions, so the helper does not inherit what the game blocked or ignored.
class PosixProcessLauncher final : public ProcessLauncher {
public:
    pid_t Spawn(const std::vector<std::string>& argv, std::string& error) override;
    bool Reap(pid_t pid) override;
};

}  // namespace engine
