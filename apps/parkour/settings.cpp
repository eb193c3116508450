#include "settings.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <random>

#include "engine/data_folder.h"
#include "engine/local_date.h"
#include "engine/system_services.h"
#include "host/channel.h"
#include "net/net_header_config.h"

engine::EngineConfig Settings::ToEngineConfig() const {
    engine::EngineConfig config;
    // A script in a window runs on fixed frames too, so that it plays the same every time.
    config.frameTime = headless || !windowScript.empty() ? frameTime : 0.0;
    config.seed = seed ? *seed : std::random_device{}();
    config.today = today;
    config.dataFolder = dataDir;
    config.resourceRoots = resources;
    return config;
}

hostlink::HostMode Settings::HostOrDefault() const {
    if (host) return *host;
    // The bot revives by ad, which a recording host would never answer.
    return headless && !autoplay ? hostlink::HostMode::Recording : hostlink::HostMode::Simulated;
}

std::optional<int> ParseSettings(int argc, char** argv, Settings& settings) {
    CLI::App app{"Parkour Run: a three-lane endless runner.\n"
                 "Without --headless the game opens its window; with it, a script drives the game "
                 "and every output line is a JSON object."};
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
    app.add_option("--screenshot", settings.screenshot, "In a window: save a PNG of it to this file, then exit");
    app.add_option("--screenshot-after", settings.screenshotAfter, "Seconds of play before --screenshot is taken")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 3600.0));
    app.add_option("--window-script", settings.windowScript,
                   "In a window: run these driver commands (- reads standard input), each frame shown, "
                   "plus 'screenshot PATH'; then exit");
    std::string host;
    auto* hostOption = app.add_option("--host", host,
                                      "Stand-in for the host application: recording (reports calls) or "
                                      "simulated (reports and answers them)")
                           ->default_str("recording headless, simulated in a window")
                           ->check(CLI::IsMember({"recording", "simulated"}));

    settings.server = parkour::IPConfig::IP_CONFIG;
    app.add_option("--server", settings.server, "Base URL of the game's server, http or https (env PARKOUR_SERVER_URL)")
        ->envname("PARKOUR_SERVER_URL")
        ->capture_default_str();
    app.add_option("--channel", settings.channel, "Store channel: mi, oppo, vivo, wdj or ios (env PARKOUR_CHANNEL)")
        ->envname("PARKOUR_CHANNEL")
        ->capture_default_str()
        ->check(CLI::IsMember({parkour::Channel::MI, parkour::Channel::OPPO, parkour::Channel::VIVO,
                               parkour::Channel::WDJ, parkour::Channel::IOS}));
    app.add_option("--ad-delay", settings.adDelay, "Seconds the simulated host takes to show an ad")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 60.0));
    app.add_flag("--autoplay", settings.autoplay,
                 "A bot plays, through the player's own input (simulated host unless --host says otherwise)");
    app.footer("The code descrambling key comes from the environment variable PARKOUR_SECRET_KEY only, "
               "so that it never shows in a process list.");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    if (!engine::SystemServices::IsWebUrl(settings.server)) {
        std::fprintf(stderr, "--server: '%s' is not an http or https URL\n", settings.server.c_str());
        return 2;
    }
    if (const char* key = std::getenv("PARKOUR_SECRET_KEY"); key && *key) settings.secretKey = key;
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
    return std::nullopt;
}
