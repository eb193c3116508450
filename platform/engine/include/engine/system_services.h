#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AppContext;
class Engine;
class Log;
class ProcessLauncher;

/// Where the system services go: the desktop (DesktopSystem) or, in headless runs, the driver,
/// which prints what was asked instead. Called on the main thread only.
class SystemBackend {
public:
    virtual ~SystemBackend() = default;
    /// An http or https URL, already checked.
    virtual void OpenUrl(const std::string& url) = 0;
    /// Called once, on the first quit request.
    virtual void Quit() = 0;
    /// Once per frame, for bookkeeping such as reaping helper processes.
    virtual void Poll() {}
};

/// Opens URLs with `xdg-open URL` (one argument, no shell). The helpers are reaped by a
/// non-blocking wait on their own ids once per frame: that leaves no zombies, touches no other
/// child of the program and needs neither a SIGCHLD handler nor fork() in a threaded process.
class DesktopSystem final : public SystemBackend {
public:
    /// nullptr: a PosixProcessLauncher.
    DesktopSystem(Log& log, std::unique_ptr<ProcessLauncher> launcher = nullptr);
    ~DesktopSystem() override;

    void OpenUrl(const std::string& url) override;
    /// The window loop reads SystemServices::QuitRequested(); nothing else to do here.
    void Quit() override {}
    void Poll() override;

    /// Helpers started and not yet reaped.
    std::size_t RunningHelpers() const { return running_.size(); }

private:
    Log& log_;
    std::unique_ptr<ProcessLauncher> launcher_;
    std::vector<pid_t> running_;
};

/// Opening a web page in the user's browser and leaving the program. A single of the
/// application context; its backend is a DesktopSystem until one is set.
class SystemServices {
public:
    explicit SystemServices(AppContext& context);
    ~SystemServices();
    SystemServices(const SystemServices&) = delete;
    SystemServices& operator=(const SystemServices&) = delete;

    /// True for an absolute http or https URL with a host and without white space or control
    /// characters; anything else could name a local file or a program's option.
    static bool IsWebUrl(std::string_view url);

    /// Hands an http or https URL to the backend; anything else is refused with one log line.
    /// True when the URL was handed on.
    bool OpenUrl(std::string_view url);

    /// Asks the program to end: the app loop ends after the current frame. Repeated requests
    /// are the same request.
    void Quit();
    bool QuitRequested() const { return quitRequested_; }

    /// nullptr puts back a DesktopSystem.
    void SetBackend(std::unique_ptr<SystemBackend> backend);
    SystemBackend& Backend() { return *backend_; }

private:
    Engine& engine_;
    std::unique_ptr<SystemBackend> backend_;
    int frameHook_ = 0;
    bool quitRequested_ = false;
};

}  // namespace engine
