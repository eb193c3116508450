// Frames per second of the desktop window at 720 x 1280 with vsync and the frame cap off: an
// empty frame (clear and swap only), the practical limit of the set-up, against a busy frame
// (a scene of a few hundred meshes and a UI of a few dozen objects) in the same window. Run it
// under a display; `xvfb-run -a -s "-screen 0 1280x1440x24"` gives one with software OpenGL.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "backend/renderer.h"
#include "backend/window.h"
#include "engine/app_context.h"
#include "engine/camera.h"
#include "engine/material.h"
#include "engine/render_settings.h"
#include "engine/scene_object.h"
#include "ui/ui_root.h"
#include "ui/widgets.h"

namespace {

struct Setup {
    std::unique_ptr<engine::AppContext> context;
    std::unique_ptr<backend::Window> window;
    std::string error;
    bool sceneBuilt = false;
};

Setup& TheSetup() {
    static Setup setup = [] {
        Setup s;
        engine::EngineConfig config;
        config.addDefaultResourceRoot = false;
        s.context = std::make_unique<engine::AppContext>(config);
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

void BuildBusyScene(Setup& setup) {
    if (setup.sceneBuilt) return;
    setup.sceneBuilt = true;
    auto& context = *setup.context;
    auto& engine = context.GetEngine();
    auto cameraObject = engine.CreateObject("camera");
    cameraObject->GetTransform().SetPosition({0, 3, -12});
    cameraObject->GetTransform().SetEulerAngles({12, 0, 0});
    cameraObject->AddComponent<engine::Camera>()->main = true;
    auto& fog = context.Single<engine::RenderSettings>();
    fog.fog = true;
    fog.fogStart = 10;
    fog.fogEnd = 60;

    // A road of segments with obstacles, coins and scenery: about what a run shows.
    const engine::MeshKind kinds[] = {engine::MeshKind::Cube, engine::MeshKind::Sphere, engine::MeshKind::Capsule,
                                      engine::MeshKind::Cylinder};
    for (int i = 0; i < 300; ++i) {
        auto object = engine.CreateObject("mesh" + std::to_string(i));
        object->GetTransform().SetPosition(
            {static_cast<float>(i % 3 - 1) * 2.5f, static_cast<float>((i / 3) % 4) * 0.8f, static_cast<float>(i / 12) * 3.0f});
        object->GetTransform().SetLocalScale(glm::vec3(0.8f));
        auto renderer = object->AddComponent<engine::MeshRenderer>();
        renderer->mesh = kinds[i % 4];
        renderer->SetSharedMaterial(std::make_shared<engine::Material>(glm::vec4(0.3f + 0.002f * i, 0.6f, 0.4f, 1)));
    }
    auto road = engine.CreateObject("road");
    road->GetTransform().SetPosition({0, -0.5f, 40});
    road->GetTransform().SetLocalScale({1, 1, 10});
    road->AddComponent<engine::MeshRenderer>()->mesh = engine::MeshKind::Plane;

    // A run screen's worth of UI: a top bar, counters, icons and buttons.
    auto& ui = context.Single<ui::UiRoot>().Root();
    for (int i = 0; i < 40; ++i) {
        auto shape = std::make_shared<ui::Shape>();
        shape->SetPosition({static_cast<float>(i % 8) * 90, static_cast<float>(i / 8) * 250});
        shape->SetSize({80, 80});
        shape->SetFill({0.1f, 0.2f, 0.6f, 0.8f});
        shape->SetEllipse(i % 2 == 0);
        ui.AddChild(shape);
        if (i % 2 == 0) {
            auto text = std::make_shared<ui::TextField>();
            text->SetPosition(shape->Position());
            text->SetSize({80, 80});
            text->SetText(i % 4 == 0 ? "跑酷" : std::to_string(i * 137));
            text->SetFontSize(28);
            text->SetTextColor({1, 1, 1, 1});
            ui.AddChild(text);
        }
    }
}

double emptyFps = 0;
double busyFps = 0;

/// Runs `frame` for the benchmark's iterations and returns the frames per second of wall time.
template <class F>
double Measure(benchmark::State& state, F frame) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) frame();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double fps = seconds > 0 ? static_cast<double>(state.iterations()) / seconds : 0;
    state.counters["fps"] = fps;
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

void BusyFrame(benchmark::State& state) {
    auto& setup = TheSetup();
    if (!setup.window) {
        state.SkipWithError(("no window: " + setup.error).c_str());
        return;
    }
    BuildBusyScene(setup);
    setup.window->RunFrame();  // textures, fonts and the text atlas are filled once
    busyFps = Measure(state, [&] { setup.window->RunFrame(); });
    const auto& stats = setup.window->GetRenderer().Stats();
    state.counters["meshes"] = stats.sceneInstances;
    state.counters["drawCalls"] = stats.DrawCalls();
}
BENCHMARK(BusyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (emptyFps > 0 && busyFps > 0) {
        std::printf("empty frame %.0f fps, busy frame %.0f fps: the busy frame runs at %.0f%% of the empty one\n",
                    emptyFps, busyFps, 100.0 * busyFps / emptyFps);
    }
    auto& setup = TheSetup();
    setup.window.reset();
    setup.context.reset();
    return 0;
}
