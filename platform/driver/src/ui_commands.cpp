/*
 * Registers the script commands that inspect and drive the UI: one dump key and six commands, each
 * a lambda stored in the driver. A command resolves its path through UiPaths, acts on the object
 * or reads from it, and reports by emitting a JSON line or by throwing ScriptError. Commands that
 * act on an object require it to be on screen, while those that only read accept a hidden one.
 * Swipe alone runs frames, because its pointer events are spread over several of them.
 */
#include "driver/ui_commands.h"

#include <cmath>

#include "driver/script_driver.h"
#include "engine/app_context.h"
#include "engine/input.h"
#include "ui/button.h"
#include "ui/shown_tree.h"
#include "ui/text_metrics.h"
#include "ui/ui_paths.h"
#include "ui/ui_root.h"
#include "ui/virtual_list.h"
#include "ui/widgets.h"

namespace driver {

namespace {

// With 4 moves a swipe takes 6 frames: one for the press, four for the moves and one for the
// release.
constexpr int kDefaultSwipeMoves = 4;

// Turns a failed lookup into a ScriptError prefixed with the command's name, so callers can use
// the reference without a null check. Hidden objects are returned too.
ui::UiObject& Find(engine::AppContext& context, const std::string& path, std::string_view command) {
    std::string error;
    ui::UiObject* object = context.Single<ui::UiPaths>().Resolve(path, error);
    if (object == nullptr) throw ScriptError(std::string(command) + ": " + error);
    return *object;
}

ui::UiObject& FindOnScreen(engine::AppContext& context, const std::string& path, std::string_view command) {
    ui::UiObject& object = Find(context, path, command);
    if (!context.Single<ui::UiPaths>().IsOnScreen(object)) {
        throw ScriptError(std::string(command) + ": " + path + " is hidden (it or an ancestor is not on screen)");
    }
    return object;
}

// Coordinates are rounded to a tenth: 12.34 becomes 123.4, rounds to 123 and gives 12.3. The
// "text" and "cut" keys are left out when they do not apply, so a reader must not expect them on
// every line.
nlohmann::ordered_json ShownObjectLine(const ui::ShownObject& shown) {
    const auto round = [](float value) { return std::round(value * 10.0f) / 10.0f; };
    nlohmann::ordered_json line{{"path", shown.path},
                                {"kind", shown.kind},
                                {"rect", {round(shown.rect.x), round(shown.rect.y), round(shown.rect.z), round(shown.rect.w)}}};
    if (shown.text) line["text"] = *shown.text;
    if (shown.cut) line["cut"] = true;
    return line;
}

}  // namespace

// The lambdas keep references to `context` and `driver`, so both must outlive every call of a
// registered command.
void AddUiCommands(ScriptDriver& driver, engine::AppContext& context) {
    // The shown UI under a path, or everything on screen: path, kind, rectangle, text and cuts.
    driver.AddDumpKey("ui", [&context](const std::string& path) {
        auto& paths = context.Single<ui::UiPaths>();
        const auto& metrics = context.Single<ui::TextMetrics>();
        std::vector<ui::UiPaths::NamedRoot> tops;
        if (path.empty()) {
            tops = paths.ShownRoots();
        } else {
            ui::UiObject& object = Find(context, path, "dump ui");
            // A hidden object gives an empty list rather than an error; only a path that does not
            // resolve throws.
            if (paths.IsOnScreen(object)) tops.push_back({path, &object});
        }
        // Made an array explicitly, so that a dump with nothing shown gives [] and not null.
        auto objects = nlohmann::ordered_json::array();
        for (const auto& top : tops) {
            for (const auto& shown : ui::ListShownTree(*top.object, top.name, metrics)) {
                objects.push_back(ShownObjectLine(shown));
            }
        }
        return nlohmann::ordered_json{{"objects", objects}};
    });

    driver.AddCommand("click", [&context](const CommandLine& c) {
        c.ExpectAtMost(1);
        // Calls the click handler directly: no pointer event is queued and no frame is run here.
        FindOnScreen(context, c.Arg(0, "PATH"), "click").OnClick().Call();
    });

    driver.AddCommand("list-click", [&context](const CommandLine& c) {
        c.ExpectAtMost(2);
        const std::string& path = c.Arg(0, "PATH");
        const int index = ParseInt(c.Arg(1, "INDEX"), "the row index");
        // The on-screen check comes first, so a hidden object is reported as hidden even when it
        // is not a list.
        auto* list = dynamic_cast<ui::VirtualList*>(&FindOnScreen(context, path, "list-click"));
        if (list == nullptr) throw ScriptError("list-click: " + path + " is not a list");
        if (!list->ClickItem(index)) {
            throw ScriptError("list-click: " + path + " has no row " + std::to_string(index) + " (it has " +
                              std::to_string(list->NumItems()) + ")");
        }
    });

    driver.AddCommand("swipe", [&context, &driver](const CommandLine& c) {
        c.ExpectAtMost(4);
        const std::string& path = c.Arg(0, "PATH");
        const glm::vec2 displacement{ParseNumber(c.Arg(1, "DX"), "DX"), ParseNumber(c.Arg(2, "DY"), "DY")};
        const int moves = c.args.size() > 3 ? ParseInt(c.args[3], "the number of moves") : kDefaultSwipeMoves;
        // Checked before the press is queued, so a bad count cannot leave the pointer down.
        if (moves < 1) throw ScriptError("swipe: at least one move");
        // Copied once before any frame runs: the path stays fixed even if the object moves under
        // the swipe.
        const glm::vec2 start = FindOnScreen(context, path, "swipe").CenterInRoot();
        auto& root = context.Single<ui::UiRoot>();
        auto& input = context.Single<engine::Input>();
        // Down, each move and the release in frames of their own, as a finger would.
        input.QueuePointerDown(root.DesignToScreen(start));
        driver.RunFrames(1);
        for (int i = 1; i <= moves; ++i) {
            // For DX 100 and 4 moves the steps are 0.25, 0.5, 0.75 and 1, giving offsets of 25,
            // 50, 75 and 100. The casts avoid integer division, which would give 0 for all but the
            // last.
            const float step = static_cast<float>(i) / static_cast<float>(moves);
            input.QueuePointerMove(root.DesignToScreen(start + displacement * step));
            driver.RunFrames(1);
        }
        // The last move already ended here, so the release adds no motion of its own.
        input.QueuePointerUp(root.DesignToScreen(start + displacement));
        driver.RunFrames(1);
    });

    driver.AddCommand("text", [&context, &driver](const CommandLine& c) {
        c.ExpectAtMost(1);
        const std::string& path = c.Arg(0, "PATH");
        ui::UiObject& object = Find(context, path, "text");
        std::string text;
        if (auto* field = dynamic_cast<ui::TextField*>(&object)) {
            text = field->Text();
        } else if (auto* button = dynamic_cast<ui::Button*>(&object)) {
            text = button->Title();
        } else {
            throw ScriptError("text: " + path + " is a " + std::string(object.Kind()) + ", which has no text");
        }
        driver.Emit({{"kind", "ui"}, {"path", path}, {"text", text}});
    });

    driver.AddCommand("page", [&context, &driver](const CommandLine& c) {
        c.ExpectAtMost(2);
        const std::string& path = c.Arg(0, "PATH");
        const std::string name = c.args.size() > 1 ? c.args[1] : "c1";
        auto* component = dynamic_cast<ui::UiComponent*>(&Find(context, path, "page"));
        // An object that is not a component ends in the same error as a component without that
        // controller.
        ui::PageController* controller = component != nullptr ? component->GetController(name) : nullptr;
        if (controller == nullptr) throw ScriptError("page: " + path + " has no controller \"" + name + "\"");
        driver.Emit({{"kind", "ui"}, {"path", path}, {"page", controller->SelectedIndex()}});
    });

    driver.AddCommand("visible", [&context, &driver](const CommandLine& c) {
        c.ExpectAtMost(1);
        const std::string& path = c.Arg(0, "PATH");
        std::string error;
        auto& paths = context.Single<ui::UiPaths>();
        ui::UiObject* object = paths.Resolve(path, error);
        // A view that has not been built is not visible; a missing child is a fault of the script.
        if (object == nullptr && path.find('/') != std::string::npos) throw ScriptError("visible: " + error);
        // The null test comes first, so an unresolved path without a slash reports false and is
        // never dereferenced.
        driver.Emit({{"kind", "ui"}, {"path", path}, {"visible", object != nullptr && paths.IsOnScreen(*object)}});
    });
}

}  // namespace driver
