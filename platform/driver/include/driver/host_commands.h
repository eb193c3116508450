#pragma once

#include <memory>

#include "hostlink/host.h"

namespace engine {
class AppContext;
class SystemBackend;
}  // namespace engine

namespace driver {

class ScriptDriver;

/// The host application and the system services of a headless run, bound to the driver:
/// - `host METHOD [MSG]`: the host calls METHOD on the host link's receiver object with MSG
///   (the rest of the line, possibly empty), delivered at the start of the next frame;
/// - every outgoing host call prints {"kind":"host","method":...,"args":[...]};
/// - opening a URL prints {"kind":"open-url","url":...} instead of starting a browser;
/// - quitting prints {"kind":"quit"} and ends the script with status 0.
/// Lives shorter than the driver and the context; on destruction the link has no host and the
/// system services go back to the desktop.
class HostCommands {
public:
    HostCommands(ScriptDriver& driver, engine::AppContext& context,
                 hostlink::HostMode mode = hostlink::HostMode::Recording);
    ~HostCommands();
    HostCommands(const HostCommands&) = delete;
    HostCommands& operator=(const HostCommands&) = delete;

    /// A RecordingHost or a SimulatedHost, by mode.
    hostlink::Host& GetHost() { return *host_; }

private:
    engine::AppContext& context_;
    std::shared_ptr<hostlink::Host> host_;
    engine::SystemBackend* backend_ = nullptr;  // owned by the SystemServices
};

}  // namespace driver
