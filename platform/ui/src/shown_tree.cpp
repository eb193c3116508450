/*
 * Walks a UI tree depth first and lists each visible, undisposed object with its path, kind,
 * root-space rectangle, text and whether it is cut off. A parent is listed before its children,
 * and a hidden object takes its whole subtree out of the list. The frame handed down starts as the
 * design area and is narrowed by components that clip, while TextMetrics judges whether a text
 * fits its field.
 */
#include "ui/shown_tree.h"

#include <algorithm>
#include <cmath>

#include "ui/button.h"
#include "ui/text_metrics.h"
#include "ui/ui_root.h"
#include "ui/virtual_list.h"
#include "ui/widgets.h"

namespace ui {

namespace {

// Rounding of layouts and fonts: a text or rectangle over its room by less than this still fits.
constexpr float kSlack = 1.0f;

struct Frame {
    glm::vec2 lo;
    glm::vec2 hi;
};

// Returned as x, y, width, height. The corners are sorted first because a mirroring transform can
// swap them, which would otherwise give a negative size.
glm::vec4 RectInRoot(const UiObject& object) {
    const glm::vec2 a = object.LocalToRoot({0, 0});
    const glm::vec2 b = object.LocalToRoot(object.Size());
    const glm::vec2 lo = glm::min(a, b);
    const glm::vec2 hi = glm::max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool OutsideFrame(const glm::vec4& rect, const Frame& frame) {
    if (rect.z <= 0 || rect.w <= 0) return false;  // a group without an area of its own
    // With a right edge of 100, a rectangle at x 60 and 41 wide ends at 101 and still fits; at 42
    // wide it ends at 102 and counts as outside.
    return rect.x < frame.lo.x - kSlack || rect.y < frame.lo.y - kSlack || rect.x + rect.z > frame.hi.x + kSlack ||
           rect.y + rect.w > frame.hi.y + kSlack;
}

// A text that needs more lines than its field holds (one line at least always shows), or a
// line wider than the field.
bool TextCut(const TextField& field, const TextMetrics& metrics) {
    if (field.Text().empty()) return false;
    // Measures at the width the field has now, so wrapping is part of the result.
    return !TextMetrics::Fits(metrics.Layout(field, field.Size().x), field.Size());
}

// A list's item is named by its index, as in "#12", so the path follows the item and not the
// object that shows it. A child that has no item index falls back to its name.
std::string RowSegment(const UiObject& child, const UiComponent& parent) {
    if (const auto* list = dynamic_cast<const VirtualList*>(&parent)) {
        const int row = list->ItemIndexOf(child);
        if (row >= 0) return std::string("#").append(std::to_string(row));
    }
    return child.Name();
}

// The frame is taken by value: narrowing it for one component's children leaves its siblings'
// frame as it was.
void Visit(const UiObject& object, const std::string& path, Frame frame, const TextMetrics& metrics,
           std::vector<ShownObject>& out) {
    if (!object.Visible() || object.Disposed()) return;
    ShownObject shown;
    shown.path = path;
    shown.kind = std::string(object.Kind());
    shown.rect = RectInRoot(object);
    shown.cut = OutsideFrame(shown.rect, frame);
    if (const auto* field = dynamic_cast<const TextField*>(&object)) {
        shown.text = field->Text();
        shown.cut = shown.cut || TextCut(*field, metrics);
    } else if (const auto* button = dynamic_cast<const Button*>(&object)) {
        if (!button->Title().empty()) shown.text = button->Title();
    }
    out.push_back(std::move(shown));
    const auto* component = dynamic_cast<const UiComponent*>(&object);
    if (component == nullptr) return;
    if (component->ClipsChildren()) {
        // Copied before the recursion, which appends to out and so changes what back() refers to.
        const glm::vec4 own = out.back().rect;
        const bool scrolls = dynamic_cast<const VirtualList*>(component) != nullptr;
        frame.lo.x = own.x;
        frame.hi.x = own.x + own.z;
        // A list's rows may lie above or below its own area because they scroll, so it sets just
        // the sides and leaves the inherited top and bottom in force.
        if (!scrolls) {
            frame.lo.y = own.y;
            frame.hi.y = own.y + own.w;
        }
    }
    for (const auto& child : component->Children()) {
        std::string childPath = path;
        childPath.push_back('/');
        childPath.append(RowSegment(*child, *component));
        Visit(*child, childPath, frame, metrics, out);
    }
}

}  // namespace

std::vector<ShownObject> ListShownTree(const UiObject& top, const std::string& path, const TextMetrics& metrics) {
    std::vector<ShownObject> out;
    Visit(top, path, Frame{{0, 0}, UiRoot::kDesignSize}, metrics, out);
    return out;
}

}  // namespace ui
