// A cold start on a later launch (a save with consent given exists), headless, up to the main
// screen shown, with a host that answers the login at once. Two measures, in milliseconds:
// - Process: from starting the game executable to its `dump views` line with MainView visible
//   (the splash's one second of game time runs as fast as the fixed frames go);
// - InProcess: the same start in this process, from a fresh application context to the frame in
//   which MainView is shown: what the game itself spends, without the executable's loading.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app_context.h"
#include "hostlink/host_link.h"
#include "hostlink/simulated_host.h"
#include "screens/main_view.h"
#include "screens/start_scene.h"
#include "view/ui_mgr.h"

extern char** environ;

namespace {

/// A data folder with a later launch's save.
std::filesystem::path LaterStartData() {
    const auto folder =
        std::filesystem::temp_directory_path() / ("parkour-cold-start-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "Res");
    std::ofstream(folder / "Res" / "SaveData.json")
        << R"({"enity":[{"maxDistance":120,"glod":30,"privacyType":1}]})";
    return folder;
}

/// The login is answered as soon as the splash asks for it.
constexpr const char* kScript =
    "wait 1.05\n"
    "host onLoginSucess\n"
    "step\n"
    "dump views\n";

void BM_ColdStartProcess(benchmark::State& state) {
    const auto data = LaterStartData();
    const auto script = data / "cold_start.script";
    std::ofstream(script) << kScript;
    std::vector<std::string> args{PARKOUR_EXE,  "--headless",  "--seed",   "1",
                                  "--data-dir", data.string(), "--script", script.string()};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    for (auto _ : state) {
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        pid_t pid = 0;
        const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (failed != 0) throw std::runtime_error("cannot start the game");

        // Read until the views line with the main screen shown.
        std::unique_ptr<FILE, int (*)(FILE*)> in(fdopen(out[0], "r"), fclose);
        bool shown = false;
        std::string line;
        for (int c; !shown && (c = std::fgetc(in.get())) != EOF;) {
            if (c != '\n') {
                line += static_cast<char>(c);
                continue;
            }
            shown = line.find("\"key\":\"views\"") != std::string::npos &&
                    line.find("{\"class\":\"MainView\",\"visible\":true") != std::string::npos;
            line.clear();
        }
        state.PauseTiming();
        in.reset();
        int status = 0;
        waitpid(pid, &status, 0);
        if (!shown) state.SkipWithError("the main screen was not shown");
        state.ResumeTiming();
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_ColdStartProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ColdStartInProcess(benchmark::State& state) {
    const auto data = LaterStartData();
    for (auto _ : state) {
        engine::EngineConfig config;
        config.seed = 1;
        config.dataFolder = data;
        auto context = std::make_unique<engine::AppContext>(config);
        auto& link = context->Single<hostlink::HostLink>();
        auto host = std::make_shared<hostlink::SimulatedHost>(link);
        host->AnswerWith("OnLogin", {{"onLoginSucess", ""}});
        link.SetHost(host);

        parkour::BuildStartScene(*context);
        int frames = 0;
        for (; frames < 600; ++frames) {
            context->GetEngine().RunFrame();
            auto main = parkour::UIMgr::Ins().findView<parkour::MainView>();
            if (main && main->IsShown()) break;
        }
        if (frames == 600) state.SkipWithError("the main screen was not shown");
        // The context's teardown is not part of the start.
        state.PauseTiming();
        context.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_ColdStartInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
