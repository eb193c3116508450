#pragma once

#include <optional>
#include <string>

#include "driver/program_flags.h"

/// What the command line chose. Every flag is listed by `parkour --help` with its default.
struct Settings : driver::ProgramFlags {
    std::string windowScript;  // in a window: driver commands on fixed frames, then exit
    std::string server = "http://127.0.0.1:8787/";  // base URL of the game's server
    std::string channel = "mi";                     // store channel
    std::string secretKey;  // from PARKOUR_SECRET_KEY only, never a flag; empty: the built-in key
    double adDelay = 2;     // seconds the simulated host takes to show an ad
    std::string replay;     // a replay file to play again (headless: prints its result line)
    bool autoplay = false;  // a bot plays through the player's input; its ads need the simulated host

    engine::EngineConfig ToEngineConfig() const;
    /// The host when --host did not say: recording headless, simulated in a window or for the bot.
    hostlink::HostMode HostOrDefault() const;
};

/// Parses the command line. Returns the exit status to end with at once (after --help, or
/// after an error, which is printed), or nothing to go on.
std::optional<int> ParseSettings(int argc, char** argv, Settings& settings);
