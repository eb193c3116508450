// Parkour Run map editor: windowed by default, --headless for scripts.

#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "data/json_config.h"
#include "data/texts.h"
#include "driver/host_commands.h"
#include "driver/http_commands.h"
#include "driver/media_commands.h"
#include "driver/script_driver.h"
#include "driver/ui_commands.h"
#include "editor/editer_scene.h"
#include "editor/editer_view.h"
#include "editor/editor_dump.h"
#include "editor/editor_texts.h"
#include "editor/layout_file.h"
#include "editor_settings.h"
#include "window_script.h"
#include "backend/window.h"
#include "engine/app_context.h"
#include "http/http_client.h"

namespace {

/// The layout to start from: the --load text, the --load-file file's or the --load-map row's;
/// empty for an empty grid.
/// False, with `error` saying why, for a row that does not exist or a layout that is refused.
bool StartLayout(const EditorSettings& settings, std::string& layout, std::string& error) {
    if (settings.load) {
        layout = *settings.load;
    } else if (settings.loadFile) {
        if (!parkour::ReadLayoutFile(*settings.loadFile, layout, error)) {
            error = "--load-file: " + error;
            return false;
        }
    } else if (settings.loadMap) {
        const auto* rows = parkour::JsonConfig::GameMapConfigs();
        const parkour::GameMapConfig* found = nullptr;
        if (rows != nullptr) {
            for (const auto& row : *rows) {
                if (row.id == *settings.loadMap) found = &row;
            }
        }
        if (found == nullptr) {
            error = "--load-map: GameMapConfig has no row with id " + std::to_string(*settings.loadMap);
            return false;
        }
        layout = found->map;
    } else {
        return true;
    }
    parkour::EditerView::Grid grid{};
    if (!parkour::EditerView::ReadLayout(layout, grid, error)) {
        const char* flag = settings.load ? "--load" : settings.loadFile ? "--load-file" : "--load-map";
        error = flag + std::string(": layout refused, ") + error;
        return false;
    }
    return true;
}

/// The editor in a window on real time; log lines go to standard error, layouts to standard output.
int RunInWindow(engine::AppContext& context, parkour::EditerView& view, const EditorSettings& settings) {
    auto& log = context.GetEngine().GetLog();
    // Each layout goes to the terminal, one line each, and onto the clipboard, ready to paste
    // into the map table.
    view.onLayout = [&view, &log](const std::string& text) {
        std::cout << text << std::endl;
        std::string error;
        if (backend::CopyToClipboard(text, error)) {
            view.ShowNote(parkour::editor_texts::LayoutCopied());
        } else {
            log.Error("the layout could not be copied to the clipboard: " + error);
            view.ShowNote(parkour::editor_texts::LayoutPrinted());
        }
    };
    backend::WindowOptions options;
    options.title = "Parkour Run map editor";
    std::string error;
    auto window = backend::Window::Open(context, options, error);
    if (!window) {
        std::fprintf(stderr, "map-editor: %s\n", error.c_str());
        return 1;
    }
    return window->Run({settings.screenshot, settings.screenshotAfter});
}

int Run(const EditorSettings& settings) {
    engine::AppContext context(settings.ToEngineConfig());
    auto& engine = context.GetEngine();
    driver::ScriptDriver driver(engine, std::cout);
    if (settings.headless || !settings.windowScript.empty()) {
        driver.CaptureLog();
    } else {
        engine.GetLog().AddSink(engine::Log::StandardErrorSink());
    }
    driver::MediaCommands media(driver, context);
    driver::HostCommands host(driver, context, settings.HostOrDefault());
    driver::HttpRequestLines httpLines(driver, context.Single<http::HttpClient>());
    // The root segment "EditerView" of a UI path is the editor's panel (the object of that name).
    driver::AddUiCommands(driver, context);
    parkour::RegisterEditorComponents(engine.GetComponentRegistry());
    parkour::ShowLanguage(settings.language.empty() ? parkour::LanguageFromEnvironment() : settings.language);
    parkour::AddEditorDumpKeys(driver, context);

    std::string layout;
    std::string error;
    if (!StartLayout(settings, layout, error)) {
        if (!settings.headless) {
            std::fprintf(stderr, "map-editor: %s\n", error.c_str());
        } else {
            driver.Emit({{"kind", "error"}, {"text", error}});
        }
        return 2;
    }
    auto view = parkour::BuildEditerScene(context);
    view->initialLayout = layout;
    view->layoutFile = settings.saveFile ? *settings.saveFile : settings.loadFile.value_or("");
    view->onLayout = [&driver](const std::string& text) { driver.Emit({{"kind", "layout"}, {"text", text}}); };
    if (!settings.headless && !settings.windowScript.empty()) {
        return driver::WithScript(driver, settings.windowScript, [&](std::istream& script) {
            return RunWindowScript(context, driver, script, {"map-editor", "Parkour Run map editor", true});
        });
    }
    if (!settings.headless) return RunInWindow(context, *view, settings);
    // The grid and the type list stand before the first command.
    engine.RunFrame();

    return driver::WithScript(driver, settings.script, [&driver](std::istream& script) { return driver.Run(script); });
}

}  // namespace

int main(int argc, char** argv) {
    EditorSettings settings;
    if (auto exitStatus = ParseEditorSettings(argc, argv, settings)) return *exitStatus;
    std::string noDisplay;
    if (!settings.headless && !backend::DisplayAvailable(noDisplay)) {
        if (settings.windowScript.empty()) {
            std::fprintf(stderr, "map-editor: no display (%s); run it with --headless --script FILE|-\n", noDisplay.c_str());
            return 2;
        }
        // A window script still runs, headless, where a screenshot is an error.
        std::fprintf(stderr, "map-editor: no display (%s): running the window script headless instead\n", noDisplay.c_str());
        settings.headless = true;
        settings.script = settings.windowScript;
    }
    return Run(settings);
}
