#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "hostlink/host.h"

/// What the command line chose: the game's flags, and the layout to start from.
struct EditorSettings {
    bool headless = false;
    std::string script = "-";
    std::filesystem::path dataDir;
    std::vector<std::filesystem::path> resources;
    std::optional<std::uint64_t> seed;
    std::optional<int> today;
    double frameTime = 1.0 / 60.0;
    std::optional<hostlink::HostMode> host;
    /// A layout text to edit (--load), or the id of a GameMapConfig row (--load-map).
    std::optional<std::string> load;
    std::optional<int> loadMap;
    /// Window only: saved after that many seconds, then the editor ends.
    std::filesystem::path screenshot;
    double screenshotAfter = 1.0;

    engine::EngineConfig ToEngineConfig() const;
    hostlink::HostMode HostOrDefault() const;
};

/// The exit status to end with at once (after --help or an error, printed), or nothing.
std::optional<int> ParseEditorSettings(int argc, char** argv, EditorSettings& settings);
