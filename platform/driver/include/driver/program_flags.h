#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "hostlink/host.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace driver {

/// The command-line choices every program here shares: windowed or headless under a script,
/// where its data and assets are, its seed and date, and its stand-in host.
struct ProgramFlags {
    bool headless = false;
    std::string script = "-";
    std::filesystem::path dataDir;  // empty: the default persistent data folder
    std::vector<std::filesystem::path> resources;
    std::optional<std::uint64_t> seed;  // unset: a new seed every start
    std::optional<int> today;           // unset: the local clock's date
    double frameTime = 1.0 / 60.0;
    std::optional<hostlink::HostMode> host;  // unset: the program's own default
    std::filesystem::path screenshot;        // in a window: saved after screenshotAfter seconds, then exit
    double screenshotAfter = 1;
    std::string language;  // empty: the one kept in the settings, else the locale's

    /// The engine's configuration: frames of frameTime when `fixedFrames`, else real time.
    engine::EngineConfig EngineConfigFor(bool fixedFrames) const;
};

/// Adds the shared flags to a program's command line, each group where that program lists it
/// in --help, and fills the members that need a check once the line is parsed.
class ProgramFlagParser {
public:
    /// Adds --headless, --script, --data-dir, --resources, --seed, --today and --frame-time.
    ProgramFlagParser(CLI::App& app, ProgramFlags& flags);

    void AddScreenshot(const std::string& help, const std::string& afterHelp, double maxAfter);
    void AddHost();
    /// Adds --lang, one of `languages`.
    void AddLanguage(const std::vector<std::string>& languages);

    /// After the line is parsed: the seed, the date, the host and the data folder, which is
    /// created when missing. Status 2 when a value is wrong (one line on standard error after
    /// `program`'s name), or nothing to go on.
    std::optional<int> Finish(const char* program);

private:
    CLI::App& app_;
    ProgramFlags& flags_;
    std::string seed_;
    std::string today_;
    std::string host_;
    CLI::Option* seedOption_ = nullptr;
    CLI::Option* todayOption_ = nullptr;
    CLI::Option* hostOption_ = nullptr;
};

}  // namespace driver
