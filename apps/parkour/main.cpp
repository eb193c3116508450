// Parkour Run: windowed by default, --headless for scripts.

#include <cstdio>
#include <fstream>
#include <iostream>

#include "driver/host_commands.h"
#include "driver/http_commands.h"
#include "driver/media_commands.h"
#include "driver/script_driver.h"
#include "data/game_data.h"
#include "data/save_dump.h"
#include "run/runner_components.h"
#include "run/runner_dump.h"
#include "driver/ui_commands.h"
#include "http/http_client.h"
#include "engine/app_context.h"
#include "view/view_dump.h"
#include "settings.h"

namespace {

int RunHeadless(const Settings& settings) {
    engine::AppContext context(settings.ToEngineConfig());
    auto& engine = context.GetEngine();
    driver::ScriptDriver driver(engine, std::cout);
    driver.CaptureLog();
    driver::MediaCommands media(driver, context);
    driver::HostCommands host(driver, context, settings.HostOrDefault());
    driver::HttpRequestLines httpLines(driver, context.Single<http::HttpClient>());
    driver::AddUiCommands(driver, context);
    // UI paths and the views and windows dumps go by view and window class.
    parkour::AddViewDumpKeys(driver, context);
    parkour::RegisterViewComponents(engine.GetComponentRegistry());
    // Reading the record creates the first-start save when there is none yet.
    driver.AddDumpKey("save", [] { return parkour::SaveToJson(parkour::GameData::Instance().Save()); });
    parkour::RegisterRunnerComponents(engine.GetComponentRegistry());
    parkour::AddRunnerDumpKeys(driver);

    if (settings.script == "-") return driver.Run(std::cin);
    std::ifstream script(settings.script);
    if (!script) {
        driver.Emit({{"kind", "error"}, {"text", "cannot open the script " + settings.script}});
        return 2;
    }
    return driver.Run(script);
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (auto exitStatus = ParseSettings(argc, argv, settings)) return *exitStatus;
    if (!settings.headless) {
        std::fputs("parkour: this build has no window yet; run it with --headless --script FILE|-\n", stderr);
        return 2;
    }
    return RunHeadless(settings);
}
