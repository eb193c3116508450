/*
 * Lets a controller or the keyboard walk the focus highlight over the shown buttons while no run
 * is being played. A frame hook in the Ui phase polls the input; the poll first settles whether
 * the run, a key being captured or the pointer has the input, and only then turns presses into
 * steps or a click on the shared FocusNavigator. The navigator's current button can also be named
 * as a path from its view, window or panel. The script commands at the end use both ends: `pad`
 * queues presses and runs frames, and `dump highlight` reads the path back.
 */
#include "screens/pad_navigation.h"

#include "driver/script_driver.h"
#include "engine/app_context.h"
#include "engine/input.h"
#include "engine/pad_input.h"
#include "engine/scene_object.h"
#include "screens/key_bindings.h"
#include "screens/parkour_fail_view.h"
#include "screens/parkour_view.h"
#include "ui/button.h"
#include "ui/focus_navigator.h"
#include "ui/ui_panel.h"
#include "ui/ui_root.h"
#include "view/base_window.h"
#include "view/ui_mgr.h"
#include "view/view_attr.h"

namespace parkour {

PadNavigation::PadNavigation(engine::AppContext& context) : context_(context) {
    context.Single<ui::FocusNavigator>();
    // The hook captures `this`, so its id is kept and the destructor must remove it before the
    // object goes.
    hook_ = context.GetEngine().AddFrameHook(engine::FramePhase::Ui, [this] { Poll(); });
}

PadNavigation::~PadNavigation() { context_.GetEngine().RemoveFrameHook(hook_); }

bool PadNavigation::RunInPlay() const {
    auto& views = context_.Single<UIMgr>();
    auto run = views.findView<ParkourView>();
    // A run view that is found but hidden, or none at all, is not a run in play; the result view
    // below is tested for being shown in the same way.
    if (!run || !run->IsShown()) return false;
    if (auto result = views.findView<ParkourFailView>(); result && result->IsShown()) return false;
    return context_.Single<ui::UiRoot>().Popups().empty();
}

void PadNavigation::Poll() {
    auto& navigator = context_.Single<ui::FocusNavigator>();
    // Hiding comes before any key is read, so a press meant for the run cannot also click a
    // button.
    if (RunInPlay()) {
        navigator.Hide();
        return;
    }
    // A button being rebound moves nothing.
    if (context_.Single<KeyCapture>().Active()) return;
    const auto& input = context_.Single<engine::Input>();
    // A finger or the mouse is in use: its press in progress is left alone.
    if (input.PointerDown() || input.PointerHeld() || !input.Touches().empty()) {
        navigator.Hide();
        return;
    }
    auto pressed = [&](engine::PadButton button) { return input.KeyPressed(engine::PadKeyName(button)); };
    // The keyboard walks the same highlight: the arrows and Tab, Enter or Space to press.
    auto key = [&](const char* name) { return key_bindings::KeyboardKeyPressed(input, name); };
    using engine::PadButton;
    // Presses joined by || count once: up and left in the same frame move one step back.
    if (pressed(PadButton::DpadUp) || pressed(PadButton::DpadLeft) || key("up") || key("left")) navigator.Previous();
    if (pressed(PadButton::DpadDown) || pressed(PadButton::DpadRight) || key("down") || key("right") || key("tab")) {
        navigator.Next();
    }
    // Read after the moves, so a direction and South pressed in one frame activate what is current
    // after the step.
    if (pressed(PadButton::South) || key("return") || key("space")) navigator.Activate();
}

std::string PadNavigation::HighlightPath() const {
    const ui::UiObject* button = context_.Single<ui::FocusNavigator>().Current();
    if (button == nullptr) return {};
    auto& views = context_.Single<UIMgr>();
    // The name a path starts with: the view's or window's class, else the panel's object.
    auto rootName = [&](const ui::UiObject* object) -> std::string {
        for (const auto& view : views.BaseViews()) {
            if (view->ui.get() == object) return view->ClassName();
        }
        for (const auto& window : views.BaseWindows()) {
            const BaseWindow& shown = *window;
            if (window->ContentPane() == object) return ClassNameOf(typeid(shown));
        }
        for (ui::UiPanel* panel : context_.Single<ui::UiRoot>().Panels()) {
            if (panel->Ui() == object) return panel->Object().Name();
        }
        return {};
    };
    std::string path;
    // Climbs from the button to the first object that rootName knows, putting each name in front:
    // "/n0", then "/n4/n0", then "MainView/n4/n0" once the parent is the view's root.
    for (const ui::UiObject* o = button; o != nullptr; o = o->Parent()) {
        if (auto name = rootName(o); !name.empty()) return name + path;
        path = "/" + o->Name() + path;
    }
    // No ancestor was a known root, so the collected path is dropped for the button's bare name.
    return button->Name();
}

void AddPadCommands(driver::ScriptDriver& driver, engine::AppContext& context) {
    // Held from the next frame for SECONDS of game time (default one frame), released after.
    driver.AddCommand("pad", [&driver, &context](const driver::CommandLine& c) {
        c.ExpectAtMost(2);
        const std::string& name = c.Arg(0, "BUTTON");
        const auto button = engine::PadButtonNamed(name);
        if (!button) {
            throw driver::ScriptError("pad: unknown button '" + name +
                                      "' (south, east, west, north, back, start, up, down, left, right)");
        }
        double seconds = 0;
        if (c.args.size() > 1) seconds = driver::ParseNumber(c.args[1], "the time to hold the button");
        if (seconds < 0) throw driver::ScriptError("pad: the time cannot be negative");
        auto& input = context.Single<engine::Input>();
        auto& engine = context.GetEngine();
        engine::QueuePadButton(input, *button, true);
        driver.RunFrame();
        // The frame just run counts towards the hold, so its delta is taken off the clock. With
        // frames of 0.02 and SECONDS 0.05 the button is held for three frames; with 0 the loop
        // below never runs. The 1e-9 keeps rounding from adding a frame.
        const double until = engine.GetClock().UnscaledTime() - engine.GetClock().UnscaledDeltaTime() + seconds;
        while (engine.GetClock().UnscaledTime() + 1e-9 < until && !driver.ExitRequested()) driver.RunFrame();
        // The release gets a frame of its own, so the next command starts with the button up.
        engine::QueuePadButton(input, *button, false);
        driver.RunFrame();
    });
    driver.AddDumpKey("highlight", [&context]() -> nlohmann::ordered_json {
        const auto path = context.Single<PadNavigation>().HighlightPath();
        if (path.empty()) return nullptr;
        return path;
    });
}

}  // namespace parkour
