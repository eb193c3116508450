#pragma once

#include <istream>

namespace engine {
class AppContext;
}
namespace driver {
class ScriptDriver;
}

/// The game in its window driven by a script: the driver's commands, each frame drawn and shown
/// by the window (no frame cap, no vsync, the engine's fixed frame time), and one command more,
/// `screenshot PATH`, which saves the next frame as a PNG. Returns the driver's exit status; 1
/// when the window cannot be opened.
int RunWindowScript(engine::AppContext& context, driver::ScriptDriver& driver, std::istream& script);
