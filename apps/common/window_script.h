#pragma once

#include <istream>
#include <string>

namespace engine {
class AppContext;
}
namespace driver {
class ScriptDriver;
}

struct WindowScriptOptions {
    const char* program = "parkour";
    std::string title = "Parkour Run";
    /// One frame drawn before the first command, for a program whose screen must stand by then.
    bool firstFrame = false;
};

/// A program in its window driven by a script: the driver's commands, each frame drawn and shown
/// by the window (no frame cap, no vsync, the engine's fixed frame time), and one command more,
/// `screenshot PATH`, which saves the next frame as a PNG. Returns the driver's exit status; 1
/// when the window cannot be opened (said on standard error after `program`'s name).
int RunWindowScript(engine::AppContext& context, driver::ScriptDriver& driver, std::istream& script,
                    const WindowScriptOptions& options);
