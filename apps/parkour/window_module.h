#pragma once

#include <istream>
#include <string>

namespace engine {
class AppContext;
}
namespace driver {
class ScriptDriver;
}
struct Settings;

/// What the game does in a window. It lives in a module of its own (parkour-window.so beside
/// the executable), loaded only when a window is to open, so that a headless run or --help
/// never loads the window, sound, picture and font libraries. A default one has no window.
struct WindowEntry {
    /// True when a window could be opened; else `error` says why not.
    bool (*displayAvailable)(std::string& error) = nullptr;
    /// The game in a window on real time, set up as for a script, until the window closes.
    int (*runInWindow)(engine::AppContext& context, const Settings& settings) = nullptr;
    /// The game in its window driven by a script (see window_script.h).
    int (*runWindowScript)(engine::AppContext& context, driver::ScriptDriver& driver, std::istream& script) = nullptr;
};

/// The module's entry, by this name.
extern "C" const WindowEntry* ParkourWindowEntry();

/// Loads the module once; nullptr, with `error`, when it cannot be loaded.
const WindowEntry* LoadWindowModule(std::string& error);
