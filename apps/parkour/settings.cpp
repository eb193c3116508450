/*
 * Fills a Settings from the command line and the environment, and derives the engine configuration
 * and host mode from it. ParseSettings binds options to the fields, parses, and then makes the
 * checks that need the final values. The two derived values are worked out at each call, so they
 * follow a field that changes after parsing, as when main turns headless on for want of a display.
 */
#include "settings.h"

#include "command_line.h"
#include <cstdio>
#include <cstdlib>

#include "engine/system_services.h"
#include "host/channel.h"
#include "screens/game_language.h"
#include "net/net_header_config.h"

engine::EngineConfig Settings::ToEngineConfig() const {
    // A script in a window runs on fixed frames too, so that it plays the same every time.
    return EngineConfigFor(headless || !windowScript.empty());
}

// An explicit choice wins over everything. Otherwise plain headless gives Recording, while
// headless with autoplay or a replay gives Simulated, as does a run in a window.
hostlink::HostMode Settings::HostOrDefault() const {
    if (host) return *host;
    // The bot revives by ad, which a recording host would never answer.
    return headless && !autoplay && replay.empty() ? hostlink::HostMode::Recording : hostlink::HostMode::Simulated;
}

std::optional<int> ParseSettings(int argc, char** argv, Settings& settings) {
    CLI::App app{"Parkour Run: a three-lane endless runner.\n"
                 "Without --headless the game opens its window; with it, a script drives the game "
                 "and every output line is a JSON object."};
    app.get_formatter()->column_width(34);

    driver::ProgramFlagParser flags(app, settings);
    flags.AddScreenshot("In a window: save a PNG of it to this file, then exit",
                        "Seconds of play before --screenshot is taken", 3600.0);
    app.add_option("--window-script", settings.windowScript,
                   "In a window: run these driver commands (- reads standard input), each frame shown, "
                   "plus 'screenshot PATH'; then exit");
    flags.AddHost();
    flags.AddLanguage(parkour::kGameLanguages, "the one chosen in the settings, else the locale's");

    // Set before the option is added, because capture_default_str copies the field's value into
    // the help text at that moment; a flag or the environment variable then replaces it.
    settings.server = parkour::IPConfig::IP_CONFIG;
    app.add_option("--server", settings.server, "Base URL of the game's server, http or https (env PARKOUR_SERVER_URL)")
        ->envname("PARKOUR_SERVER_URL")
        ->capture_default_str();
    app.add_option("--channel", settings.channel, "Store channel: mi, oppo, vivo, wdj or ios (env PARKOUR_CHANNEL)")
        ->envname("PARKOUR_CHANNEL")
        ->capture_default_str()
        ->check(CLI::IsMember({parkour::Channel::MI, parkour::Channel::OPPO, parkour::Channel::VIVO,
                               parkour::Channel::WDJ, parkour::Channel::IOS}));
    // Both ends are allowed: 0 and 60 pass, 61 is a parse error.
    app.add_option("--ad-delay", settings.adDelay, "Seconds the simulated host takes to show an ad")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 60.0));
    app.add_flag("--autoplay", settings.autoplay,
                 "A bot plays, through the player's own input (simulated host unless --host says otherwise)");
    app.add_option("--replay", settings.replay,
                   "Plays a recorded run again; headless, prints its result as one line, status 2 if it cannot be played");
    app.footer("The code descrambling key comes from the environment variable PARKOUR_SECRET_KEY only, "
               "so that it never shows in a process list.");

    if (auto status = ParseCommandLine(app, argc, argv, "parkour")) return status;
    // Checked after parsing, so that the address is tested whether it came from the flag, the
    // environment or the default.
    if (!engine::SystemServices::IsWebUrl(settings.server)) {
        std::fprintf(stderr, "parkour: --server: '%s' is not an http or https URL\n", settings.server.c_str());
        return 2;
    }
    // An unset or empty variable leaves secretKey empty, and RunGame then sets no key.
    if (const char* key = std::getenv("PARKOUR_SECRET_KEY"); key && *key) settings.secretKey = key;
    return flags.Finish("parkour");
}
