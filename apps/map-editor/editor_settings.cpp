/*
 * Turns the map editor's command line into EditorSettings and derives the engine and host modes
 * from them. Options are first declared on the parser, some bound to locals, then parsed, and only
 * those really given are copied into the optional fields. A status returned from parsing means the
 * program ends with it; no value means go on.
 */
#include "editor_settings.h"

#include "command_line.h"
#include "data/texts.h"

// A script in a window runs on fixed frames too, so that it plays the same every time.
engine::EngineConfig EditorSettings::ToEngineConfig() const { return EngineConfigFor(headless || !windowScript.empty()); }

// An explicit choice wins. Otherwise only `headless` decides: a window script in a real window
// gets Simulated, although it shares the fixed frames of a headless run.
hostlink::HostMode EditorSettings::HostOrDefault() const {
    if (host) return *host;
    return headless ? hostlink::HostMode::Recording : hostlink::HostMode::Simulated;
}

std::optional<int> ParseEditorSettings(int argc, char** argv, EditorSettings& settings) {
    CLI::App app{"Parkour Run map editor: draw a road layout on the 3 x 10 grid and write it in the map "
                 "table's form.\nWithout --headless it opens its window; with it, a script drives it and "
                 "every output line is a JSON object."};
    app.get_formatter()->column_width(34);

    driver::ProgramFlagParser flags(app, settings);
    flags.AddHost();
    flags.AddLanguage(parkour::kGameLanguages);
    std::string load;
    auto* loadOption = app.add_option("--load", load, "Start from this layout text (\"0,0,4,...;...;...;\")");
    int loadMap = 0;
    auto* loadMapOption = app.add_option("--load-map", loadMap, "Start from the layout of this GameMapConfig row id");
    // Together with the exclusions of --load-file below, at most one starting layout can be given.
    // --save-file stays free to go with any of them.
    loadOption->excludes(loadMapOption);
    std::string loadFile;
    auto* loadFileOption =
        app.add_option("--load-file", loadFile, "Start from the layout in this file; the save button writes it back");
    loadFileOption->excludes(loadOption)->excludes(loadMapOption);
    std::string saveFile;
    auto* saveFileOption = app.add_option("--save-file", saveFile, "The save button writes the layout to this file");
    flags.AddScreenshot("Window only: save a PNG of the window, then end", "Seconds before the screenshot is taken",
                        60.0);
    app.add_option("--window-script", settings.windowScript,
                   "In a window: run these driver commands (- reads standard input), each frame shown, "
                   "plus 'screenshot PATH'; then exit");

    // Parsing must follow every declaration above, and Finish needs the parsed values.
    if (auto status = ParseCommandLine(app, argc, argv, "map-editor")) return status;
    if (auto status = flags.Finish("map-editor")) return status;
    // An option tests true when it was given, whatever its value: `--load-map 0` stores 0, while
    // leaving it out keeps `loadMap` unset.
    if (*loadOption) settings.load = load;
    if (*loadMapOption) settings.loadMap = loadMap;
    if (*loadFileOption) settings.loadFile = loadFile;
    if (*saveFileOption) settings.saveFile = saveFile;
    return std::nullopt;
}
