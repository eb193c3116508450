// The window module: the game in its desktop window (see window_module.h).

#include <cstdio>
#include <memory>
#include <utility>

#include "backend/font_metrics.h"
#include "backend/window.h"
#include "engine/app_context.h"
#include "screens/focus_pause.h"
#include "screens/game_settings.h"
#include "screens/start_preloading.h"
#include "settings.h"
#include "window_module.h"
#include "window_script.h"

namespace {

/// The game in a window on real time, set up as for a script.
int RunInWindow(engine::AppContext& context, const Settings& settings) {
    // Cut texts are judged with the fonts the window draws them in.
    backend::InstallFontMetrics(context);
    std::string error;
    auto& store = context.Single<parkour::GameSettingsStore>();
    backend::WindowOptions options;
    options.width = store.Get().windowWidth;
    options.height = store.Get().windowHeight;
    options.fullscreen = store.Get().fullscreen;
    options.sceneOnceBuilt = true;  // the splash at once, the street behind it a few frames on
    if (store.Get().windowX && store.Get().windowY) options.position = glm::ivec2(*store.Get().windowX, *store.Get().windowY);
    auto window = backend::Window::Open(context, options, error);
    if (!window) {
        std::fprintf(stderr, "parkour: %s\n", error.c_str());
        return 1;
    }
    // With the window's sound device in place: what the start's screens read while they show.
    auto& gameEngine = context.GetEngine();
    const int preloadHook = parkour::StartPreloading(context);
    window->SetEventHandler([&context](backend::WindowEvent event) {
        using parkour::WindowChange;
        WindowChange change = WindowChange::Restored;
        switch (event) {
            case backend::WindowEvent::FocusLost: change = WindowChange::FocusLost; break;
            case backend::WindowEvent::FocusGained: change = WindowChange::FocusGained; break;
            case backend::WindowEvent::Minimised: change = WindowChange::Minimised; break;
            case backend::WindowEvent::Restored: change = WindowChange::Restored; break;
        }
        context.Single<parkour::FocusPause>().OnWindowChange(change);
    });
    store.setFullscreen = [w = window.get()](bool on) { w->SetFullscreen(on); };
    store.isFullscreen = [w = window.get()] { return w->Fullscreen(); };
    const int status = window->Run({settings.screenshot, settings.screenshotAfter});
    gameEngine.RemoveFrameHook(preloadHook);
    store.setFullscreen = nullptr;
    store.isFullscreen = nullptr;
    // The window comes back as the player left it.
    const auto placement = window->Placement();
    auto kept = store.Get();
    kept.fullscreen = placement.fullscreen;
    if (placement.size.x >= parkour::GameSettings::kMinWindowSide && placement.size.y >= parkour::GameSettings::kMinWindowSide) {
        kept.windowWidth = placement.size.x;
        kept.windowHeight = placement.size.y;
        if (placement.position) {
            kept.windowX = placement.position->x;
            kept.windowY = placement.position->y;
        }
    }
    store.Set(kept);
    return status;
}

bool DisplayAvailable(std::string& error) { return backend::DisplayAvailable(error); }

int RunScript(engine::AppContext& context, driver::ScriptDriver& driver, std::istream& script) {
    backend::InstallFontMetrics(context);
    return RunWindowScript(context, driver, script, {});
}

}  // namespace

extern "C" const WindowEntry* ParkourWindowEntry() {
    static const WindowEntry entry{DisplayAvailable, RunInWindow, RunScript};
    return &entry;
}
