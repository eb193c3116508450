#pragma once

#include <optional>
#include <string>

#include "driver/program_flags.h"

/// What the command line chose: the game's flags, and the layout to start from.
struct EditorSettings : driver::ProgramFlags {
    /// A layout text to edit (--load), or the id of a GameMapConfig row (--load-map).
    std::optional<std::string> load;
    std::optional<int> loadMap;
    /// A layout file to edit (--load-file), and the file the save button writes (--save-file,
    /// else the loaded file).
    std::optional<std::string> loadFile;
    std::optional<std::string> saveFile;
    std::string windowScript;  // in a window: driver commands on fixed frames, then exit

    engine::EngineConfig ToEngineConfig() const;
    hostlink::HostMode HostOrDefault() const;
};

/// The exit status to end with at once (after --help or an error, printed), or nothing.
std::optional<int> ParseEditorSettings(int argc, char** argv, EditorSettings& settings);
