#pragma once

#include <memory>
#include <vector>

namespace engine {
class AppContext;
class Engine;
}  // namespace engine

namespace ui {

class Button;
class UiComponent;
class UiObject;
class UiRoot;

/// Moves a visible highlight among the buttons a pointer could press, for play without a
/// pointer (a game controller's d-pad), and clicks the highlighted one.
///
/// The buttons are those of the layer that takes input: the topmost showing pop-up window when
/// there is one (a press outside it would only close it), else the panels. A button counts when
/// it is visible in the tree, every ancestor is touchable, its centre is in the design area and
/// a press at its centre lands on it or inside it (so a modal layer or a screen drawn over it
/// hides it). They are ordered as text is read: rows from top to bottom, buttons whose vertical
/// extents overlap sharing a row, left to right within a row. The list is read again on every
/// move and every frame, so a button that was hidden or removed is skipped, and a highlighted
/// one that left the list drops the highlight.
///
/// The highlight is an outline on the UI root above the pop-ups (not touchable), so it is drawn
/// and dumped like the rest of the tree; it follows the button's place every frame (UI phase).
class FocusNavigator {
public:
    explicit FocusNavigator(engine::AppContext& context);
    ~FocusNavigator();
    FocusNavigator(const FocusNavigator&) = delete;
    FocusNavigator& operator=(const FocusNavigator&) = delete;

    /// The buttons that can be highlighted now, in reading order.
    std::vector<Button*> Targets() const;

    /// The next or previous button in reading order, wrapping at the ends. Without a highlight
    /// (or when the highlighted button left the list) both highlight the first one.
    void Next();
    void Previous();
    /// Clicks the highlighted button as a pointer press and release at its centre does; false,
    /// with nothing done, when no button is highlighted.
    bool Activate();
    /// Drops the highlight (the pointer is in use again).
    void Hide();

    /// The highlighted button; nullptr when none.
    Button* Current() const;
    /// The outline object on the UI root; visible only while a button is highlighted.
    const UiComponent& Highlight() const { return *highlight_; }

    /// Drops a highlight whose button left the list and moves the outline onto the button.
    /// Run by the navigator's own frame hook; public for tests that step nothing.
    void Update();

private:
    void Move(int step);
    void Place(Button& button);

    engine::Engine& engine_;
    UiRoot& root_;
    int hook_ = 0;
    std::shared_ptr<UiComponent> highlight_;
    std::weak_ptr<UiObject> current_;
};

}  // namespace ui
