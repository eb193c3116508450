#include "editor_settings.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <random>

#include "engine/data_folder.h"
#include "engine/local_date.h"

engine::EngineConfig EditorSettings::ToEngineConfig() const {
    engine::EngineConfig config;
    config.frameTime = headless ? frameTime : 0.0;
    config.seed = seed ? *seed : std::random_device{}();
    config.today = today;
    config.dataFolder = dataDir;
    config.resourceRoots = resources;
    return config;
}

hostlink::HostMode EditorSettings::HostOrDefault() const {
    if (host) return *host;
    return headless ? hostlink::HostMode::Recording : hostlink::HostMode::Simulated;
}

std::optional<int> ParseEditorSettings(int argc, char** argv, EditorSettings& settings) {
    CLI::App app{"Parkour Run map editor: draw a road layout on the 3 x 10 grid and write it in the map "
                 "table's form.\nWithout --headless it opens its window; with it, a script drives it and "
                 "every output line is a JSON object."};
    app.get_formatter()->column_width(34);

    app.add_flag("--headless", settings.headless, "Run without a window, driven by --script");
    app.add_option("--script", settings.script, "Script of driver commands; - reads standard input")
        ->capture_default_str();
    app.add_option("--data-dir", settings.dataDir, "Persistent data folder")
        ->default_str(engine::DataFolder::DefaultPath().string());
    app.add_option("--resources", settings.resources,
                   "Asset root placed before the default one (repeatable, first wins)")
        ->default_str("the project's assets/")
        ->check(CLI::ExistingDirectory);
    std::uint64_t seed = 0;
    auto* seedOption = app.add_option("--seed", seed, "Seed of the random generator")
                           ->default_str("a new one every start");
    std::string today;
    auto* todayOption = app.add_option("--today", today, "Fix the local date (YYYYMMDD)")
                            ->default_str("the local clock's date");
    app.add_option("--frame-time", settings.frameTime, "Length of a headless frame in seconds")
        ->capture_default_str()
        ->check(CLI::Range(0.0001, 1.0));
    std::string host;
    auto* hostOption = app.add_option("--host", host,
                                      "Stand-in for the host application: recording (reports calls) or "
                                      "simulated (reports and answers them)")
                           ->default_str("recording headless, simulated in a window")
                           ->check(CLI::IsMember({"recording", "simulated"}));
    std::string load;
    auto* loadOption = app.add_option("--load", load, "Start from this layout text (\"0,0,4,...;...;...;\")");
    int loadMap = 0;
    auto* loadMapOption = app.add_option("--load-map", loadMap, "Start from the layout of this GameMapConfig row id");
    loadOption->excludes(loadMapOption);
    app.add_option("--screenshot", settings.screenshot, "Window only: save a PNG of the window, then end");
    app.add_option("--screenshot-after", settings.screenshotAfter, "Seconds before the screenshot is taken")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 60.0));

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    if (*seedOption) settings.seed = seed;
    if (*hostOption) {
        settings.host = host == "simulated" ? hostlink::HostMode::Simulated : hostlink::HostMode::Recording;
    }
    if (*todayOption) {
        settings.today = engine::LocalDate::Parse(today);
        if (!settings.today) {
            std::fprintf(stderr, "--today: '%s' is not a date of the form YYYYMMDD\n", today.c_str());
            return 2;
        }
    }
    if (*loadOption) settings.load = load;
    if (*loadMapOption) settings.loadMap = loadMap;
    return std::nullopt;
}
