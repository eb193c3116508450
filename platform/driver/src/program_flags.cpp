/*
 * Declares the shared command-line options and turns the parsed values into an engine
 * configuration. Options that CLI11 can convert and check by itself write straight into
 * ProgramFlags. The seed, date and host are held as text in the parser until Finish converts them,
 * so Finish has to run after parsing and before the flags are used. Finish stops at the first
 * wrong value, and flags set before that point stay set.
 */
#include "driver/program_flags.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <random>

#include "engine/data_folder.h"
#include "engine/local_date.h"

namespace driver {

engine::EngineConfig ProgramFlags::EngineConfigFor(bool fixedFrames) const {
    engine::EngineConfig config;
    config.frameTime = fixedFrames ? frameTime : 0.0;
    // Without a seed each call draws a new one, so two configurations made from the same flags
    // will generally differ.
    config.seed = seed ? *seed : std::random_device{}();
    config.today = today;
    config.dataFolder = dataDir;
    config.resourceRoots = resources;
    return config;
}

// CLI11 keeps references to the members bound here and writes to them during parsing, so both
// `flags` and this parser must stay alive and in place until the line is parsed.
ProgramFlagParser::ProgramFlagParser(CLI::App& app, ProgramFlags& flags) : app_(app), flags_(flags) {
    app.add_flag("--headless", flags.headless, "Run without a window, driven by --script");
    app.add_option("--script", flags.script, "Script of driver commands; - reads standard input")
        ->capture_default_str();
    app.add_option("--data-dir", flags.dataDir, "Persistent data folder")
        ->default_str(engine::DataFolder::DefaultPath().string());
    app.add_option("--resources", flags.resources, "Asset root placed before the default one (repeatable, first wins)")
        ->default_str("the project's assets/")
        ->check(CLI::ExistingDirectory);
    seedOption_ = app.add_option("--seed", seed_, "Seed of the random generator, a whole number from 0 to 2^64 - 1")
                      ->default_str("a new one every start");
    todayOption_ = app.add_option("--today", today_, "Fix the local date (YYYYMMDD)")->default_str("the local clock's date");
    app.add_option("--frame-time", flags.frameTime, "Length of a headless frame in seconds")
        ->capture_default_str()
        ->check(CLI::Range(0.0001, 1.0));
}

void ProgramFlagParser::AddScreenshot(const std::string& help, const std::string& afterHelp, double maxAfter) {
    app_.add_option("--screenshot", flags_.screenshot, help);
    app_.add_option("--screenshot-after", flags_.screenshotAfter, afterHelp)
        ->capture_default_str()
        ->check(CLI::Range(0.0, maxAfter));
}

void ProgramFlagParser::AddHost() {
    hostOption_ = app_.add_option("--host", host_,
                                  "Stand-in for the host application: recording (reports calls) or "
                                  "simulated (reports and answers them)")
                      ->default_str("recording headless, simulated in a window")
                      ->check(CLI::IsMember({"recording", "simulated"}));
}

void ProgramFlagParser::AddLanguage(const std::vector<std::string>& languages) {
    std::string names;
    // Joins the names with bars for the help text: "en" and "de" give `en|de`.
    for (const auto& language : languages) names += (names.empty() ? "" : "|") + language;
    app_.add_option("--lang", flags_.language, "Language of the texts (" + names + "), for this start only")
        ->default_str("the one chosen in the settings, else the locale's")
        ->check(CLI::IsMember(languages));
}

std::optional<int> ProgramFlagParser::Finish(const char* program) {
    if (*seedOption_) {
        // Digits only: a sign or a blank would otherwise wrap round to some other seed.
        std::uint64_t seed = 0;
        const char* end = seed_.data() + seed_.size();
        const auto [stop, fault] = std::from_chars(seed_.data(), end, seed);
        // from_chars stops at the first character it cannot use, so `stop != end` rejects `12x`,
        // while 18446744073709551616 is refused as out of range.
        if (seed_.empty() || fault != std::errc() || stop != end) {
            std::fprintf(stderr, "%s: --seed: '%s' is not a whole number from 0 to 18446744073709551615\n", program,
                         seed_.c_str());
            return 2;
        }
        flags_.seed = seed;
    }
    // The pointer stays null in a program that did not call AddHost. IsMember lets only two words
    // through, so anything other than `simulated` here is `recording`.
    if (hostOption_ != nullptr && *hostOption_) {
        flags_.host = host_ == "simulated" ? hostlink::HostMode::Simulated : hostlink::HostMode::Recording;
    }
    if (*todayOption_) {
        flags_.today = engine::LocalDate::Parse(today_);
        if (!flags_.today) {
            std::fprintf(stderr, "%s: --today: '%s' is not a date of the form YYYYMMDD\n", program, today_.c_str());
            return 2;
        }
    }
    if (!flags_.dataDir.empty()) {
        // Found out now rather than at the first save, after the game has started.
        std::error_code error;
        // With an error code passed in, a failed query returns false instead of throwing; the path
        // then goes on to the creation attempt below, which reports its own error.
        const bool exists = std::filesystem::exists(flags_.dataDir, error);
        if (exists && !std::filesystem::is_directory(flags_.dataDir, error)) {
            std::fprintf(stderr, "%s: --data-dir: '%s' is not a folder\n", program, flags_.dataDir.c_str());
            return 2;
        }
        // False without an error code means that no folder was made, hence the fallback text.
        if (!exists && (!std::filesystem::create_directories(flags_.dataDir, error) || error)) {
            std::fprintf(stderr, "%s: --data-dir: cannot create '%s': %s\n", program, flags_.dataDir.c_str(),
                         error ? error.message().c_str() : "unknown reason");
            return 2;
        }
    }
    return std::nullopt;
}

}  // namespace driver
