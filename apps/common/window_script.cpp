/*
 * Runs a script of driver commands against a real window. It opens the window first, then makes
 * the driver draw through it and adds two commands that need it, `screenshot` and `resize`. Both
 * change the window's state, run one frame so that the change takes effect, and then emit what
 * came of it as a JSON event.
 */
#include "window_script.h"

#include <cstdio>

#include "backend/window.h"
#include "driver/script_driver.h"
#include "engine/app_context.h"

int RunWindowScript(engine::AppContext& context, driver::ScriptDriver& driver, std::istream& script,
                    const WindowScriptOptions& scriptOptions) {
    backend::WindowOptions options;
    options.title = scriptOptions.title;
    options.vsync = false;
    options.frameCap = false;
    std::string error;
    auto window = backend::Window::Open(context, options, error);
    if (!window) {
        std::fprintf(stderr, "%s: %s\n", scriptOptions.program, error.c_str());
        return 1;
    }
    // Focus changes of the window are left out: a script feeds them with `window` when it means to.
    driver.SetFrameRunner([&window] { return window->RunFrame(); });
    driver.AddCommand("screenshot", [&driver, &window](const driver::CommandLine& line) {
        line.ExpectAtMost(1);
        const std::string& path = line.Arg(0, "PATH");
        // The request must come before the frame, since running that frame produces the picture
        // and settles LastScreenshotError.
        window->RequestScreenshot(path);
        driver.RunFrame();
        // No value and an empty string both pass as success; only a non-empty text fails the
        // command.
        if (const auto& failed = window->LastScreenshotError(); failed && !failed->empty()) {
            throw driver::ScriptError("screenshot " + path + ": " + *failed);
        }
        const auto size = window->DrawableSize();
        driver.Emit({{"kind", "screenshot"}, {"path", path}, {"width", size.x}, {"height", size.y}});
    });
    driver.AddCommand("resize", [&driver, &window](const driver::CommandLine& line) {
        line.ExpectAtMost(2);
        const int width = driver::ParseInt(line.Arg(0, "WIDTH"), "the width");
        const int height = driver::ParseInt(line.Arg(1, "HEIGHT"), "the height");
        if (width < 1 || height < 1) throw driver::ScriptError("resize: the size must be positive");
        window->Resize({width, height});
        driver.RunFrame();
        // Read back after the frame, so the event tells the size in force, which may differ from
        // the one asked for.
        const auto size = window->DrawableSize();
        driver.Emit({{"kind", "resized"}, {"width", size.x}, {"height", size.y}});
    });
    if (scriptOptions.firstFrame) driver.RunFrame();
    const int status = driver.Run(script);
    // The runner refers to the local `window`, so the driver must let go of it before this
    // function returns.
    driver.SetFrameRunner(nullptr);
    return status;
}
