// Frames per second of the desktop window at 720 x 1280 with vsync and the frame cap off, in one
// window: an empty frame (clear and swap only), the practical limit of the set-up; a reference
// frame, one full-screen layer drawn with the game's own lit, textured program, which is what a
// frame of real art must cost at the least; and the game itself during a run (its start-up, main
// screen and a run started by the bot through the player's own taps, the road scrolling with its
// coins, hazards and scenery). Run it under a display; `xvfb-run -a -s "-screen 0 1280x1440x24"`
// gives one with software OpenGL. `--resources DIR` puts an asset folder before the game's own
// (tools/screenshots/skinned_figure: the runner as the skinned test figure).
//
// `--frozen` measures one frame instead, the same on every build: the game runs on fixed ticks
// of 1/60 s, the run goes on for 120 of them, then game time all but stops and that frame is
// drawn again and again (FrozenRunFrame). The quickest of those frames, of the main thread's
// processor time and of the wall time, move little with other work on the machine; run with
// LP_NUM_THREADS=0 the software GL does all its work on the main thread, so that the wall
// time is the frame's whole work.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "backend/renderer.h"
#include "backend/window.h"
#include "engine/camera.h"
#include "engine/material.h"
#include "engine/scene_object.h"
#include "data/game_data.h"
#include "engine/app_context.h"
#include "hostlink/host_link.h"
#include "hostlink/simulated_host.h"
#include "run/game_mgr.h"
#include "run/role.h"
#include "screens/autoplay.h"
#include "screens/start_scene.h"

namespace {

/// A data folder with a later launch's save (consent given), so that the start goes straight on.
std::filesystem::path LaterStartData() {
    const auto folder = std::filesystem::temp_directory_path() / ("parkour-render-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "Res");
    std::ofstream(folder / "Res" / "SaveData.json") << R"({"enity":[{"maxDistance":120,"glod":30,"privacyType":1}]})";
    return folder;
}

std::filesystem::path extraResources;
bool frozen = false;

struct Setup {
    std::filesystem::path data;
    std::unique_ptr<engine::AppContext> context;
    std::unique_ptr<backend::Window> window;
    std::string error;
    bool gameBuilt = false;
};

Setup& TheSetup() {
    static Setup setup = [] {
        Setup s;
        s.data = LaterStartData();
        engine::EngineConfig config;
        config.seed = 1;
        config.frameTime = frozen ? 1.0 / 60.0 : 0;  // else real time, as in the window
        config.dataFolder = s.data;
        s.context = std::make_unique<engine::AppContext>(config);
        if (!extraResources.empty()) s.context->GetEngine().GetResources().AddRootFront(extraResources);
        backend::WindowOptions options;
        options.width = 720;
        options.height = 1280;
        options.resizable = false;
        options.vsync = false;
        options.frameCap = false;
        options.audio = false;
        s.window = backend::Window::Open(*s.context, options, s.error);
        return s;
    }();
    return setup;
}

/// The game started and a run under way; false when no run started within a minute of frames.
bool StartRun(Setup& setup) {
    auto& context = *setup.context;
    if (!setup.gameBuilt) {
        setup.gameBuilt = true;
        // The login answered at once; no ad is asked for, since the runner never falls.
        auto& link = context.Single<hostlink::HostLink>();
        auto host = std::make_shared<hostlink::SimulatedHost>(link);
        host->AnswerWith("OnLogin", {{"onLoginSucess", ""}});
        link.SetHost(host);
        parkour::BuildStartScene(context);
        parkour::StartAutoplay(context);
    }
    for (int frame = 0; frame < 3600; ++frame) {
        auto gameMgr = parkour::GameData::Instance().GetGameMgr();
        if (gameMgr && gameMgr->isStart && parkour::GameData::Instance().GetRole()) return true;
        if (!setup.window->RunFrame()) return false;
    }
    return false;
}

/// Hazards knock nothing out of the run: it goes on for as long as the benchmark measures.
void KeepRunning() {
    if (auto role = parkour::GameData::Instance().GetRole()) role->isInvincible = 1 << 30;
}

double emptyFps = 0;
double referenceFps = 0;
double gameFps = 0;
double referenceCpuMs = 0;
double gameCpuMs = 0;
double referenceMedianMs = 0;
double gameMedianMs = 0;

/// Seconds of processor time the calling thread has used.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// Seconds of processor time the whole process (the software GL's threads with it) has used.
double ProcessSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// Runs `frame` for the benchmark's iterations and returns the frames per second of wall time.
/// Also counts the processor time a frame takes over all threads (`cpuMs`): on a shared machine
/// the wall time follows the other work running, this much less.
template <class F>
double Measure(benchmark::State& state, F frame, double* cpuMs = nullptr, double* medianMs = nullptr) {
    std::vector<double> frameMs;
    frameMs.reserve(4096);
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessSeconds();
    auto last = start;
    for (auto _ : state) {
        frame();
        const auto now = std::chrono::steady_clock::now();
        frameMs.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double frames = static_cast<double>(state.iterations());
    const double fps = seconds > 0 ? frames / seconds : 0;
    state.counters["fps"] = fps;
    const double cpu = frames > 0 ? (ProcessSeconds() - cpuStart) * 1000.0 / frames : 0;
    state.counters["cpuMs"] = cpu;
    if (cpuMs != nullptr) *cpuMs = cpu;
    // The median and the quickest tenth of the frames: other work on a shared machine stretches
    // some frames by far more than others, and these move much less with it than the mean.
    if (!frameMs.empty()) {
        std::sort(frameMs.begin(), frameMs.end());
        const double median = frameMs[frameMs.size() / 2];
        state.counters["medianMs"] = median;
        state.counters["p10Ms"] = frameMs[frameMs.size() / 10];
        if (medianMs != nullptr) *medianMs = median;
    }
    return fps;
}

void EmptyFrame(benchmark::State& state) {
    auto& setup = TheSetup();
    if (!setup.window) {
        state.SkipWithError(("no window: " + setup.error).c_str());
        return;
    }
    emptyFps = Measure(state, [&] { setup.window->PresentEmptyFrame(); });
}
BENCHMARK(EmptyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// A camera and one textured quad that fills the whole screen, lit by the sun; gone afterwards.
void ReferenceFrame(benchmark::State& state) {
    auto& setup = TheSetup();
    if (!setup.window) {
        state.SkipWithError(("no window: " + setup.error).c_str());
        return;
    }
    auto& engine = setup.context->GetEngine();
    auto camera = engine.CreateObject("reference camera");
    camera->GetTransform().SetPosition({0, 0, -1});
    auto lens = camera->AddComponent<engine::Camera>();
    lens->main = true;
    lens->nearPlane = 0.1f;
    auto layer = engine.CreateObject("reference layer");
    layer->GetTransform().SetLocalScale({3, 3, 1});
    auto mesh = layer->AddComponent<engine::MeshRenderer>();
    mesh->mesh = engine::MeshKind::Quad;
    mesh->SetSharedMaterial(std::make_shared<engine::Material>(glm::vec4(1), "Game/Scene1/Textures/road"));
    for (int i = 0; i < 10; ++i) setup.window->RunFrame();  // the texture loaded
    if (setup.window->GetRenderer().Stats().sceneDrawCalls != 1) {
        state.SkipWithError("the reference layer was not drawn");
    } else {
        referenceFps = Measure(state, [&] { setup.window->RunFrame(); }, &referenceCpuMs, &referenceMedianMs);
    }
    camera->Destroy();
    layer->Destroy();
    setup.window->RunFrame();
}
BENCHMARK(ReferenceFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

/// The window open and a run under way that hazards cannot end; else the benchmark is skipped.
Setup* RunUnderWay(benchmark::State& state) {
    auto& setup = TheSetup();
    if (!setup.window) {
        state.SkipWithError(("no window: " + setup.error).c_str());
        return nullptr;
    }
    if (!StartRun(setup)) {
        state.SkipWithError("no run started");
        return nullptr;
    }
    KeepRunning();
    return &setup;
}

void GameRunFrame(benchmark::State& state) {
    Setup* run = RunUnderWay(state);
    if (run == nullptr) return;
    Setup& setup = *run;
    for (int i = 0; i < 30; ++i) setup.window->RunFrame();  // textures, fonts and the text atlas filled
    gameFps = Measure(state, [&] {
        KeepRunning();
        setup.window->RunFrame();
    }, &gameCpuMs, &gameMedianMs);
    const auto& stats = setup.window->GetRenderer().Stats();
    state.counters["meshes"] = stats.sceneInstances;
    state.counters["drawCalls"] = stats.DrawCalls();
    state.counters["triangles"] = stats.triangles;
    state.counters["skinnedMeshes"] = stats.skinnedMeshes;
    auto gameMgr = parkour::GameData::Instance().GetGameMgr();
    state.counters["stillRunning"] = gameMgr && gameMgr->isStart ? 1 : 0;
}
BENCHMARK(GameRunFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void FrozenRunFrame(benchmark::State& state) {
    Setup* run = RunUnderWay(state);
    if (run == nullptr) return;
    Setup& setup = *run;
    for (int i = 0; i < 120; ++i) setup.window->RunFrame();
    auto& clock = setup.context->GetEngine().GetClock();
    clock.SetTimeScale(1e-9);
    for (int i = 0; i < 10; ++i) setup.window->RunFrame();
    double quickestWallMs = 1e9, quickestMainMs = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double mainStart = ThreadSeconds();
        setup.window->RunFrame();
        quickestMainMs = std::min(quickestMainMs, (ThreadSeconds() - mainStart) * 1000.0);
        quickestWallMs = std::min(
            quickestWallMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    clock.SetTimeScale(1);
    const auto& stats = setup.window->GetRenderer().Stats();
    state.counters["quickestMs"] = quickestWallMs;
    state.counters["quickestMainMs"] = quickestMainMs;
    state.counters["drawCalls"] = stats.DrawCalls();
    state.counters["triangles"] = stats.triangles;
}

}  // namespace

int main(int argc, char** argv) {
    // Our own flag first, so that the benchmark library sees only its own.
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) != "--frozen") continue;
        frozen = true;
        for (int j = i; j + 1 <= argc; ++j) argv[j] = argv[j + 1];
        --argc;
        break;
    }
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--resources") {
            extraResources = argv[i + 1];
            for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
            argc -= 2;
            break;
        }
    }
    // Only the frozen frame runs on fixed ticks; the others measure real time.
    std::vector<char*> args(argv, argv + argc);
    std::string onlyFrozen = "--benchmark_filter=FrozenRunFrame";
    if (frozen) {
        benchmark::RegisterBenchmark("FrozenRunFrame", FrozenRunFrame)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(200)
            ->UseRealTime();
        args.push_back(onlyFrozen.data());
    }
    argc = static_cast<int>(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (emptyFps > 0 && gameFps > 0) {
        std::printf("empty frame %.0f fps, the game during a run %.0f fps: the game runs at %.0f%% of the empty frame\n",
                    emptyFps, gameFps, 100.0 * gameFps / emptyFps);
    }
    if (referenceFps > 0 && gameFps > 0) {
        std::printf("reference frame %.0f fps: the game's run frame costs %.2f x the reference frame\n", referenceFps,
                    referenceFps / gameFps);
    }
    if (referenceMedianMs > 0 && gameMedianMs > 0) {
        std::printf("median frame: reference %.2f ms, run %.2f ms: %.2f x the reference frame\n", referenceMedianMs,
                    gameMedianMs, gameMedianMs / referenceMedianMs);
    }
    if (referenceCpuMs > 0 && gameCpuMs > 0) {
        std::printf("processor time a frame, all threads: reference %.1f ms, run %.1f ms: %.2f x the reference frame\n",
                    referenceCpuMs, gameCpuMs, gameCpuMs / referenceCpuMs);
    }
    auto& setup = TheSetup();
    setup.window.reset();
    setup.context.reset();
    std::filesystem::remove_all(setup.data);
    return 0;
}
