#include "driver/program_flags.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <random>

#include "engine/data_folder.h"
#include "engine/local_date.h"

namespace driver {

engine::EngineConfig ProgramFlags::EngineConfigFor(bool fixedFrames) const {
    engine::EngineConfig config;
    config.frameTime = fixedFrames ? frameTime : 0.0;
    config.seed = seed ? *seed : std::random_device{}();
    config.today = today;
    config.dataFolder = dataDir;
    config.resourceRoots = resources;
    return config;
}

ProgramFlagParser::ProgramFlagParser(CLI::App& app, ProgramFlags& flags) : app_(app), flags_(flags) {
    app.add_flag("--headless", flags.headless, "Run without a window, driven by --script");
    app.add_option("--script", flags.script, "Script of driver commands; - reads standard input")
        ->capture_default_str();
    app.add_option("--data-dir", flags.dataDir, "Persistent data folder")
        ->default_str(engine::DataFolder::DefaultPath().string());
    app.add_option("--resources", flags.resources, "Asset root placed before the default one (repeatable, first wins)")
        ->default_str("the project's assets/")
        ->check(CLI::ExistingDirectory);
    seedOption_ = app.add_option("--seed", seed_, "Seed of the random generator")->default_str("a new one every start");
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

std::optional<int> ProgramFlagParser::Finish() {
    if (*seedOption_) flags_.seed = seed_;
    if (hostOption_ != nullptr && *hostOption_) {
        flags_.host = host_ == "simulated" ? hostlink::HostMode::Simulated : hostlink::HostMode::Recording;
    }
    if (*todayOption_) {
        flags_.today = engine::LocalDate::Parse(today_);
        if (!flags_.today) {
            std::fprintf(stderr, "--today: '%s' is not a date of the form YYYYMMDD\n", today_.c_str());
            return 2;
        }
    }
    return std::nullopt;
}

}  // namespace driver
