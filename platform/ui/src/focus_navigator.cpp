/*
 * Moves a highlighted focus among the buttons that can be pressed now, and presses the focused one
 * through the root's pointer calls. Targets works the candidates out afresh for each move and each
 * frame, in reading order. The focus is a weak pointer, so it keeps no button alive. Update runs
 * in the Ui frame phase and either drops a focus that is no longer a target or has Place fit the
 * outline to it again.
 */
#include "ui/focus_navigator.h"

#include <algorithm>
#include <glm/common.hpp>

#include "engine/app_context.h"
#include "engine/engine.h"
#include "ui/button.h"
#include "ui/popup_window.h"
#include "ui/ui_panel.h"
#include "ui/ui_root.h"
#include "ui/widgets.h"

namespace ui {

namespace {

constexpr float kLine = 6;    // outline thickness, design units
constexpr float kMargin = 4;  // outline stands this far outside the button
constexpr Color kOutline{1.0f, 0.85f, 0.1f, 1.0f};

// The ancestor itself counts as inside, so a hit on a button or on its label both pass; a null
// object gives false.
bool IsInside(const UiObject* object, const UiObject& ancestor) {
    for (; object != nullptr; object = object->Parent()) {
        if (object == &ancestor) return true;
    }
    return false;
}

// Visible and touchable subtrees only: a hidden or untouchable parent hides its buttons too.
void CollectButtons(UiObject& object, std::vector<Button*>& out) {
    if (object.Disposed() || !object.Visible() || !object.Touchable()) return;
    if (auto* button = dynamic_cast<Button*>(&object)) out.push_back(button);
    // Buttons are components too, so the walk goes on into them and finds nested buttons.
    if (auto* component = dynamic_cast<UiComponent*>(&object)) {
        for (const auto& child : component->Children()) CollectButtons(*child, out);
    }
}

struct Extent {
    Button* button;
    glm::vec2 min;
    glm::vec2 max;
};

Extent ExtentOf(Button& button) {
    const glm::vec2 a = button.LocalToRoot({0, 0});
    const glm::vec2 b = button.LocalToRoot(button.Size());
    // The mapped corners are sorted, so a mirrored button still gets its min at the top left.
    return {&button, glm::min(a, b), glm::max(a, b)};
}

}  // namespace

FocusNavigator::FocusNavigator(engine::AppContext& context)
    : engine_(context.GetEngine()), root_(context.Single<UiRoot>()) {
    highlight_ = std::make_shared<UiComponent>();
    highlight_->SetName("focus-highlight");
    // The outline lies over the focused button; if ObjectAt found it there, Targets would drop
    // that button.
    highlight_->SetTouchable(false);
    highlight_->SetVisible(false);
    // Place reaches the lines by child index, so this order must match the one there.
    for (const char* edge : {"top", "bottom", "left", "right"}) {
        auto line = std::make_shared<Shape>();
        line->SetName(edge);
        line->SetFill(kOutline);
        highlight_->AddChild(line);
    }
    root_.Root().AddChild(highlight_);
    hook_ = engine_.AddFrameHook(engine::FramePhase::Ui, [this] { Update(); });
}

FocusNavigator::~FocusNavigator() {
    // The hook's lambda holds this, so it has to go before the object does.
    engine_.RemoveFrameHook(hook_);
    highlight_->RemoveFromParent();
}

std::vector<Button*> FocusNavigator::Targets() const {
    std::vector<Button*> found;
    const auto popups = root_.Popups();
    if (!popups.empty()) {
        // While a popup is open, the buttons of the panels are left out.
        CollectButtons(*popups.back(), found);
    } else {
        for (UiPanel* panel : root_.Panels()) {
            if (panel->Ui() != nullptr) CollectButtons(*panel->Ui(), found);
        }
    }
    std::vector<Extent> shown;
    for (Button* button : found) {
        const Extent extent = ExtentOf(*button);
        const glm::vec2 centre = (extent.min + extent.max) * 0.5f;
        if (centre.x < 0 || centre.y < 0 || centre.x > UiRoot::kDesignSize.x || centre.y > UiRoot::kDesignSize.y)
            continue;
        // What a press at its centre would reach: covered buttons are not offered.
        if (!IsInside(root_.ObjectAt(centre), *button)) continue;
        shown.push_back(extent);
    }
    // Sorted by top edge, a row is a run of neighbours, and the loop below can stop at the first
    // button that starts beneath it.
    std::stable_sort(shown.begin(), shown.end(), [](const Extent& a, const Extent& b) { return a.min.y < b.min.y; });
    // Rows: a button joins the row while its vertical extent overlaps the row's so far.
    std::vector<Button*> ordered;
    for (std::size_t start = 0; start < shown.size();) {
        float bottom = shown[start].max.y;
        std::size_t end = start + 1;
        // Extents 0-40, 30-70 and 60-100 form one row: 30 < 40 moves bottom to 70, and 60 < 70
        // then takes in the third, though it does not overlap the first.
        while (end < shown.size() && shown[end].min.y < bottom) {
            bottom = std::max(bottom, shown[end].max.y);
            ++end;
        }
        std::stable_sort(shown.begin() + static_cast<std::ptrdiff_t>(start), shown.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const Extent& a, const Extent& b) { return a.min.x < b.min.x; });
        for (std::size_t i = start; i < end; ++i) ordered.push_back(shown[i].button);
        start = end;
    }
    return ordered;
}

void FocusNavigator::Next() { Move(1); }
void FocusNavigator::Previous() { Move(-1); }

void FocusNavigator::Move(int step) {
    const auto targets = Targets();
    if (targets.empty()) {
        Hide();
        return;
    }
    const auto current = current_.lock();
    const auto at = std::find(targets.begin(), targets.end(), current.get());
    // With no focus, or one that is no longer a target, both directions start at the first button.
    std::size_t index = 0;
    if (current && at != targets.end()) {
        const auto count = static_cast<std::ptrdiff_t>(targets.size());
        // Adding count keeps the index from going negative: with 3 targets, one step back from 0
        // gives -1, then (-1 + 3) % 3 = 2, the last.
        index = static_cast<std::size_t>((((at - targets.begin()) + step) % count + count) % count);
    }
    Button& chosen = *targets[index];
    current_ = chosen.weak_from_this();
    Place(chosen);
}

bool FocusNavigator::Activate() {
    // Drops a focus that was hidden or covered since the last frame, so nothing else is pressed in
    // its place.
    Update();
    Button* button = Current();
    if (button == nullptr) return false;
    // The pointer's own path: touch handlers of the chain, the click, the press's tweens.
    const glm::vec2 centre = button->CenterInRoot();
    root_.PointerDown(centre);
    root_.PointerUp(centre);
    return true;
}

void FocusNavigator::Hide() {
    current_.reset();
    highlight_->SetVisible(false);
}

Button* FocusNavigator::Current() const {
    auto current = current_.lock();
    // A disposed button can still be held elsewhere, so a successful lock is not enough.
    return current && !current->Disposed() ? dynamic_cast<Button*>(current.get()) : nullptr;
}

void FocusNavigator::Update() {
    Button* button = Current();
    if (button == nullptr) {
        Hide();
        return;
    }
    const auto targets = Targets();
    if (std::find(targets.begin(), targets.end(), button) == targets.end()) {
        Hide();
        return;
    }
    Place(*button);
}

void FocusNavigator::Place(Button& button) {
    const Extent extent = ExtentOf(button);
    // A button from (100, 50) to (300, 110) gets an outline at (96, 46) of 208 by 68; its lines
    // cover 4 units outside the button and 2 inside.
    const glm::vec2 min = extent.min - kMargin;
    const glm::vec2 size = extent.max - extent.min + 2 * kMargin;
    highlight_->SetPosition(min);
    highlight_->SetSize(size);
    const auto& lines = highlight_->Children();
    lines[0]->SetPosition({0, 0});
    lines[0]->SetSize({size.x, kLine});
    lines[1]->SetPosition({0, size.y - kLine});
    lines[1]->SetSize({size.x, kLine});
    lines[2]->SetPosition({0, 0});
    lines[2]->SetSize({kLine, size.y});
    lines[3]->SetPosition({size.x - kLine, 0});
    lines[3]->SetSize({kLine, size.y});
    highlight_->SetVisible(true);
    // Stays the root's last child, over anything put on the root after it.
    if (root_.Root().GetChildIndex(*highlight_) != root_.Root().NumChildren() - 1) {
        root_.Root().RemoveChild(*highlight_);
        root_.Root().AddChild(highlight_);
    }
}

}  // namespace ui
