/*
 * Finds UI objects by slash-separated paths and lists the shown roots. Resolve looks up the first
 * segment as a window or view, then goes down one segment at a time, reading "#n" as a list row
 * and other segments as child names. On failure it returns null and describes the problem in
 * error.
 */
#include "ui/ui_paths.h"

#include <charconv>

#include "engine/app_context.h"
#include "engine/scene_object.h"
#include "ui/popup_window.h"
#include "ui/ui_panel.h"
#include "ui/ui_root.h"
#include "ui/virtual_list.h"

namespace ui {

UiPaths::UiPaths(engine::AppContext& context)
    : engine_(context.GetEngine()), root_(context.Single<UiRoot>()) {}

UiObject* UiPaths::DefaultRoot(std::string_view name) const {
    // Pop-ups come first, so a showing window wins over a scene object of the same name.
    for (auto* window : root_.Popups()) {
        if (window->Name() == name) return window->ContentPane() != nullptr ? window->ContentPane() : window;
    }
    if (auto* object = engine_.FindObject(name)) {
        if (auto panel = object->GetComponent<UiPanel>()) return panel->Ui();
    }
    return nullptr;
}

UiObject* UiPaths::Resolve(std::string_view path, std::string& error) const {
    std::vector<std::string_view> segments;
    // The <= keeps an empty last segment: "a/" gives "a" and "", and the empty one is then looked
    // up as a child name.
    for (std::size_t start = 0; start <= path.size();) {
        const auto end = std::min(path.find('/', start), path.size());
        segments.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    if (segments.empty() || segments[0].empty()) {
        error = "empty UI path";
        return nullptr;
    }
    // A resolver that is set replaces the default lookup entirely; there is no fallback when it
    // returns null.
    UiObject* object = resolver_ ? resolver_(segments[0]) : DefaultRoot(segments[0]);
    if (object == nullptr) {
        error = "no view or window \"" + std::string(segments[0]) + "\" with a UI";
        return nullptr;
    }
    std::string walked(segments[0]);
    for (std::size_t i = 1; i < segments.size(); ++i) {
        const auto segment = segments[i];
        if (segment.starts_with('#')) {
            auto* list = dynamic_cast<VirtualList*>(object);
            int row = -1;
            const auto digits = segment.substr(1);
            const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), row);
            // The whole rest of the segment must be a number: "#3" is row 3, while "#" and "#3x"
            // are errors.
            if (list == nullptr || parsed.ec != std::errc() || parsed.ptr != digits.data() + digits.size()) {
                error = walked + " is not a list with a row " + std::string(segment);
                return nullptr;
            }
            // Row objects exist just for items in view, so the list scrolls first, and resolving a
            // path can move it. An index out of range leaves the scroll alone and ends in the
            // error below.
            list->ScrollToView(row);
            object = list->RowAt(row);
            if (object == nullptr) {
                error = walked + " has no row " + std::to_string(row) + " (it has " + std::to_string(list->NumItems()) + ")";
                return nullptr;
            }
        } else {
            auto* component = dynamic_cast<UiComponent*>(object);
            UiObject* child = component != nullptr ? component->GetChild(segment) : nullptr;
            if (child == nullptr) {
                error = walked + " has no child \"" + std::string(segment) + "\"";
                return nullptr;
            }
            object = child;
        }
        walked += "/";
        walked += segment;
    }
    return object;
}

std::vector<UiPaths::NamedRoot> UiPaths::ShownRoots() const {
    std::vector<NamedRoot> roots;
    const auto add = [&](std::string name, UiObject* object) {
        if (object == nullptr || !IsOnScreen(*object)) return;
        if (namer_) {
            // An empty name from the namer keeps the default one.
            if (std::string named = namer_(*object); !named.empty()) name = std::move(named);
        }
        roots.push_back({std::move(name), object});
    };
    for (auto* panel : root_.Panels()) add(panel->Object().Name(), panel->Ui());
    for (auto* window : root_.Popups()) {
        add(window->Name(), window->ContentPane() != nullptr ? static_cast<UiObject*>(window->ContentPane()) : window);
    }
    return roots;
}

bool UiPaths::IsOnScreen(const UiObject& object) const {
    const UiObject* top = &object;
    while (top->Parent() != nullptr) top = top->Parent();
    // The top of a detached tree is not the UI root, so its objects do not count even if their
    // visible flags are set.
    return top == &root_.Root() && object.VisibleInTree();
}

}  // namespace ui
