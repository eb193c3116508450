// Parkour Run: windowed by default, --headless for scripts.

#include <cstdio>
#include <iostream>

#include "driver/host_commands.h"
#include "driver/http_commands.h"
#include "driver/media_commands.h"
#include "driver/script_driver.h"
#include "data/game_data.h"
#include "data/save_dump.h"
#include "run/runner_dump.h"
#include "run/run_dump.h"
#include "driver/ui_commands.h"
#include "http/http_client.h"
#include "engine/app_context.h"
#include "engine/model_library.h"
#include "engine/resources.h"
#include "engine/worker_pool.h"
#include "view/view_dump.h"
#include "screens/start_scene.h"
#include "screens/focus_pause.h"
#include "screens/key_bindings.h"
#include "screens/keyboard_play.h"
#include "screens/pad_navigation.h"
#include "screens/autoplay.h"
#include "screens/game_settings.h"
#include "screens/game_language.h"
#include "host/channel.h"
#include "host/desktop_host.h"
#include "host/desktop_overlay.h"
#include "host/host_dump.h"
#include "hostlink/host_link.h"
#include "net/game_tools.h"
#include "net/net_dump.h"
#include "net/net_header_config.h"
#include "replay_play.h"
#include "run/run_inputs.h"
#include "settings.h"
#include "window_module.h"

namespace {

/// The demo script next to the sources of the executable, found from the assets folder.
std::string DemoScript() {
    auto assets = engine::Resources::FindDefaultRoot();
    return assets ? (assets->parent_path() / "apps/parkour/demo.script").string() : "apps/parkour/demo.script";
}

/// Takes every line and keeps none: a replay prints its result line alone.
std::ostream& NoLines() {
    static std::ostream none(nullptr);
    return none;
}

int RunGame(const Settings& settings, const WindowEntry& window, const parkour::Replay* replay) {
    engine::AppContext context(settings.ToEngineConfig());
    auto& engine = context.GetEngine();
    driver::ScriptDriver driver(engine, replay ? NoLines() : std::cout);
    // A script reads the log among its output lines; a player's window and a replay write it to
    // standard error, from the first line on.
    if (!replay && (settings.headless || !settings.windowScript.empty())) {
        driver.CaptureLog();
    } else {
        engine.GetLog().AddSink(engine::Log::StandardErrorSink());
    }
    driver::MediaCommands media(driver, context);
    driver::HostCommands host(driver, context, settings.HostOrDefault());
    driver::HttpRequestLines httpLines(driver, context.Single<http::HttpClient>());
    // The server link and the host bridge; the key is set, never printed.
    parkour::NetHeaderConfig::SetIP(settings.server);
    parkour::Global::SetChannel(settings.channel);
    if (!settings.secretKey.empty()) parkour::GameTools::SetSecretKey(settings.secretKey);
    if (settings.HostOrDefault() == hostlink::HostMode::Simulated) {
        // Answers with a phone host's delays, where the platform's simulated host answers at once.
        auto report = [&driver](const hostlink::HostCall& call) {
            driver.Emit({{"kind", "host"}, {"method", call.method}, {"args", call.args}});
        };
        // The ads, the splash ad and the exit dialog shown as overlays; the rest answered unseen.
        context.Single<hostlink::HostLink>().SetHost(std::make_shared<parkour::DesktopOverlay>(
            context,
            std::make_shared<parkour::DesktopHost>(context, parkour::DesktopHost::Options{.adSeconds = settings.adDelay},
                                                   report),
            parkour::DesktopOverlay::Options{.adSeconds = settings.adDelay}, report));
    }
    parkour::AddNetDumpKeys(driver);
    parkour::AddHostDumpKeys(driver);
    driver::AddUiCommands(driver, context);
    // UI paths and the views and windows dumps go by view and window class.
    parkour::AddViewDumpKeys(driver, context);
    parkour::RegisterViewComponents(engine.GetComponentRegistry());
    // Before the first screen is built, so that it opens in the player's language.
    parkour::ChooseStartLanguage(context, settings.language);
    // Reading the record creates the first-start save when there is none yet.
    driver.AddDumpKey("save", [] { return parkour::SaveToJson(parkour::GameData::Instance().Save()); });
    parkour::AddRunnerDumpKeys(driver);
    parkour::AddRunDumpKeys(driver);
    parkour::AddWindowCommands(driver, context);
    // The run's scene reads its street models now, before the window's renderer exists: read
    // whole, not as the headless outline, or the window would have nothing of them to draw.
    if (!settings.headless) context.Single<engine::ModelLibrary>().SetDetail(engine::ModelDetail::Full);
    // Every game component registered, the start-up object (which opens the first screens in
    // the first frame) and the run manager's scene.
    parkour::BuildStartScene(context);
    // Before the first frame, so that every run's inputs are taken at the same point of a tick.
    context.Single<parkour::RunInputs>();
    context.Single<parkour::KeyboardPlay>();
    // After the keyboard play, so that a south press that starts a run does not also jump in it.
    context.Single<parkour::PadNavigation>();
    // Last of the three: while it waits for a key to rebind, the other two stand still.
    context.Single<parkour::KeyCapture>();
    parkour::AddPadCommands(driver, context);
    if (settings.autoplay) {
        auto& bot = parkour::StartAutoplay(context);
        driver.AddDumpKey("autoplay", [&bot] {
            return nlohmann::ordered_json{{"runs", bot.runs}, {"lastDistance", bot.lastDistance},
                                          {"bestDistance", bot.bestDistance}, {"revives", bot.revives},
                                          {"lives", bot.lives}, {"distancePlayed", static_cast<int64_t>(bot.distancePlayed)}};
        });
        driver.AddCommand("autoplay", [&bot](const driver::CommandLine& line) {
            line.ExpectAtMost(2);
            const std::string& what = line.Arg(0, "revivals or careless");
            if (what == "revivals") {
                bot.revivalsWanted = driver::ParseInt(line.Arg(1, "a number of revivals"), "a number of revivals");
            } else if (what == "careless") {
                bot.carelessAfter = driver::ParseNumber(line.Arg(1, "seconds"), "seconds");
            } else {
                throw driver::ScriptError("autoplay takes revivals N or careless SECONDS, not \"" + what + "\"");
            }
        });
    }
    // The player's settings from the file beside the save: volumes, motion, colours, clock, text.
    context.Single<parkour::GameSettingsStore>().Apply();

    if (replay && settings.headless) return PlayReplay(context, *replay);
    if (replay) return PlayReplayInWindow(context, *replay, [&] { return window.runInWindow(context, settings); });
    if (!settings.headless && !settings.windowScript.empty()) {
        return driver::WithScript(driver, settings.windowScript,
                                  [&](std::istream& script) { return window.runWindowScript(context, driver, script); });
    }
    if (!settings.headless) return window.runInWindow(context, settings);
    return driver::WithScript(driver, settings.script, [&driver](std::istream& script) { return driver.Run(script); });
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (auto exitStatus = ParseSettings(argc, argv, settings)) return *exitStatus;
    // The start reads its models ahead on the worker pool's threads, started first: no thread can
    // start while the HTTP library loads.
    engine::WorkerPool::Shared();
    // The game asks its server for the config list as soon as the main screen opens: the HTTP
    // library loads meanwhile, on a thread of its own.
    http::HttpClient::Prepare();
    parkour::Replay replay;
    const bool replaying = !settings.replay.empty();
    if (replaying) {
        if (auto exitStatus = PrepareReplay(settings, replay)) return *exitStatus;
    }
    // The window's libraries are loaded only when a window is to open: headless starts and
    // --help never pay for them.
    static const WindowEntry kHeadless{};
    const WindowEntry* window = &kHeadless;
    std::string noDisplay;
    if (!settings.headless) {
        window = LoadWindowModule(noDisplay);
        if (window != nullptr && !window->displayAvailable(noDisplay)) window = nullptr;
        if (window == nullptr) {
            std::fprintf(stderr, "parkour: no display (%s): running %s headless instead\n", noDisplay.c_str(),
                         settings.windowScript.empty() ? "the demo script" : "the window script");
            settings.headless = true;
            // A window script still runs, headless, where a screenshot is an error.
            settings.script = settings.windowScript.empty() ? DemoScript() : settings.windowScript;
            window = &kHeadless;
        }
    }
    return RunGame(settings, *window, replaying ? &replay : nullptr);
}
