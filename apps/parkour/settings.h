#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "hostlink/host.h"

/// What the command line chose. Every flag is listed by `parkour --help` with its default.
struct Settings {
    bool headless = false;
    std::string script = "-";
    std::filesystem::path dataDir;  // empty: the default persistent data folder
    std::vector<std::filesystem::path> resources;
    std::optional<std::uint64_t> seed;  // unset: a new seed every start
    std::optional<int> today;           // unset: the local clock's date
    double frameTime = 1.0 / 60.0;
    std::filesystem::path screenshot;  // in a window: saved after screenshotAfter seconds, then exit
    double screenshotAfter = 1;
    std::string windowScript;  // in a window: driver commands on fixed frames, then exit
    std::optional<hostlink::HostMode> host;  // unset: recording headless, simulated in a window
    std::string server = "http://127.0.0.1:8787/";  // base URL of the game's server
    std::string channel = "mi";                     // store channel
    std::string secretKey;  // from PARKOUR_SECRET_KEY only, never a flag; empty: the built-in key
    double adDelay = 2;     // seconds the simulated host takes to show an ad
    bool autoplay = false;  // a bot plays through the player's input; its ads need the simulated host

    engine::EngineConfig ToEngineConfig() const;
    hostlink::HostMode HostOrDefault() const;
};

/// Parses the command line. Returns the exit status to end with at once (after --help, or
/// after an error, which is printed), or nothing to go on.
std::optional<int> ParseSettings(int argc, char** argv, Settings& settings);
