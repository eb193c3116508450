// Frame pacing of the game in its window: the bot plays for a minute (PARKOUR_PACING_SECONDS
// changes it) at 450 x 800 with the window's own vsync and frame cap, as a player would see it,
// from a later start (consent given) through the splash screen, the main screen and run after
// run. It reports, for the intervals between buffer swaps after the first second, the median,
// the 99th percentile, the worst and how many lasted over twice the median; the worst interval
// at the main screen's entry; and the peak resident memory of the process. Run it under a
// display; tools/virtual_display gives one with software OpenGL.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "backend/window.h"
#include "engine/app_context.h"
#include "engine/engine.h"
#include "host/desktop_host.h"
#include "host/desktop_overlay.h"
#include "hostlink/host_link.h"
#include "http/http_client.h"
#include "screens/autoplay.h"
#include "screens/keyboard_play.h"
#include "screens/main_view.h"
#include "screens/start_preloading.h"
#include "screens/start_scene.h"
#include "view/ui_mgr.h"

namespace {

/// A data folder with a later launch's save (consent given), so that the start goes straight on.
std::filesystem::path LaterStartData() {
    const auto folder = std::filesystem::temp_directory_path() / ("parkour-pacing-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "Res");
    std::ofstream(folder / "Res" / "SaveData.json") << R"({"enity":[{"maxDistance":120,"glod":30,"privacyType":1}]})";
    return folder;
}

double PlaySeconds() {
    const char* text = std::getenv("PARKOUR_PACING_SECONDS");
    const double seconds = text != nullptr ? std::atof(text) : 0;
    return seconds > 0 ? seconds : 60;
}

/// Swap times in seconds since the first swap, and the index of the first one at which the main
/// screen was shown.
struct SwapRecord {
    std::vector<double> times;
    std::size_t mainEntry = 0;
    bool mainSeen = false;
};

SwapRecord Play(benchmark::State& state, const std::filesystem::path& data, double seconds) {
    SwapRecord record;
    // As the game's start does: the HTTP library loads on a thread of its own from the start, not
    // when the main screen first asks the server.
    http::HttpClient::Prepare();
    engine::EngineConfig config;
    config.seed = 1;
    config.frameTime = 0;  // real time, as in the window
    config.dataFolder = data;
    engine::AppContext context(config);
    backend::WindowOptions options;
    options.audio = false;
    options.sceneOnceBuilt = true;  // as the game's window
    std::string error;
    auto window = backend::Window::Open(context, options, error);
    if (!window) {
        state.SkipWithError(("no window: " + error).c_str());
        return record;
    }
    // The desktop's stand-in host, as the game has in a window: the bot's ads take two seconds.
    context.Single<hostlink::HostLink>().SetHost(std::make_shared<parkour::DesktopOverlay>(
        context, std::make_shared<parkour::DesktopHost>(context, parkour::DesktopHost::Options{.adSeconds = 2}),
        parkour::DesktopOverlay::Options{.adSeconds = 2}));
    parkour::BuildStartScene(context);
    context.Single<parkour::KeyboardPlay>();
    parkour::StartAutoplay(context);
    parkour::StartPreloading(context);  // as the game's window does
    record.times.reserve(static_cast<std::size_t>(seconds * 400));
    double first = -1;
    window->SetSwapObserver([&](double now) {
        if (first < 0) first = now;
        record.times.push_back(now - first);
    });
    // Looked for at every tick: a frame may run several, and the bot may leave the main screen in
    // the same frame as it was shown.
    const int watch = context.GetEngine().AddFrameHook(engine::FramePhase::Ui, [&record] {
        if (record.mainSeen) return;
        auto main = parkour::UIMgr::Ins().findView<parkour::MainView>();
        if (main && main->IsShown()) {
            record.mainSeen = true;
            record.mainEntry = record.times.size() + 1;  // the swap that shows this tick
        }
    });
    while (record.times.empty() || record.times.back() < seconds) {
        if (!window->RunFrame()) break;
    }
    context.GetEngine().RemoveFrameHook(watch);
    return record;
}

struct Figures {
    double median = 0, p99 = 0, worst = 0, mainEntryWorst = 0;
    int overTwiceMedian = 0;
    std::size_t intervals = 0;
};

Figures Measure(const SwapRecord& record) {
    Figures f;
    std::vector<double> intervals;
    for (std::size_t i = 1; i < record.times.size(); ++i) {
        if (record.times[i - 1] >= 1.0) intervals.push_back(record.times[i] - record.times[i - 1]);
    }
    // The main screen's entry: the frames from just before it is shown to half a second after.
    if (record.mainSeen) {
        const std::size_t from = record.mainEntry > 2 ? record.mainEntry - 2 : 1;
        for (std::size_t i = std::max<std::size_t>(from, 1); i < record.times.size(); ++i) {
            if (record.times[i] > record.times[record.mainEntry > 0 ? record.mainEntry - 1 : 0] + 0.5) break;
            f.mainEntryWorst = std::max(f.mainEntryWorst, record.times[i] - record.times[i - 1]);
        }
    }
    f.intervals = intervals.size();
    if (intervals.empty()) return f;
    std::vector<double> sorted = intervals;
    std::sort(sorted.begin(), sorted.end());
    f.median = sorted[sorted.size() / 2];
    f.p99 = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    f.worst = sorted.back();
    f.overTwiceMedian = static_cast<int>(std::count_if(sorted.begin(), sorted.end(), [&](double d) { return d > 2 * f.median; }));
    return f;
}

Figures figures;
bool measured = false;

void WindowPacing(benchmark::State& state) {
    const auto data = LaterStartData();
    for (auto _ : state) {
        const SwapRecord record = Play(state, data, PlaySeconds());
        if (record.times.size() < 2) break;
        if (!record.mainSeen) state.SkipWithError("the main screen was not shown");
        figures = Measure(record);
        measured = true;
    }
    std::filesystem::remove_all(data);
    state.counters["median_ms"] = figures.median * 1e3;
    state.counters["p99_ms"] = figures.p99 * 1e3;
    state.counters["worst_ms"] = figures.worst * 1e3;
    state.counters["over2x"] = figures.overTwiceMedian;
    state.counters["mainEntryWorst_ms"] = figures.mainEntryWorst * 1e3;
}
BENCHMARK(WindowPacing)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (measured) {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf(
            "pacing over %zu swap intervals after the first second: median %.1f ms, p99 %.1f ms (%.2f x the median), "
            "worst %.1f ms, %d over twice the median; worst at the main screen's entry %.1f ms; peak resident memory %.0f MB\n",
            figures.intervals, figures.median * 1e3, figures.p99 * 1e3, figures.median > 0 ? figures.p99 / figures.median : 0,
            figures.worst * 1e3, figures.overTwiceMedian, figures.mainEntryWorst * 1e3,
            static_cast<double>(usage.ru_maxrss) / 1024.0);
    }
    return 0;
}
