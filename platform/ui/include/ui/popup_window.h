#pragma once

#include <memory>

#include "ui/ui_component.h"

namespace ui {

/// A window shown on the UI root's pop-up layer, with a content component as its child.
///
/// Hooks, called by the root at these moments:
/// - OnInit: the first time the window is put on screen;
/// - DoShowAnimation: every time it is put on screen, right after OnInit the first time; by
///   default it calls OnShown at once;
/// - OnShown: when the window has finished appearing;
/// - DoHideAnimation: when the window is asked to hide (Hide, or a press outside it); by
///   default it calls HideImmediately;
/// - OnHide: once it has left the screen.
/// Made with std::make_shared; the root keeps a showing window alive.
class PopupWindow : public UiComponent {
public:
    std::string_view Kind() const override { return "window"; }

    UiComponent* ContentPane() const { return content_.get(); }
    /// The content becomes the window's child and gives the window its size.
    void SetContentPane(std::shared_ptr<UiComponent> content);
    /// Centres the window on the root.
    void Center();
    bool Modal() const { return modal_; }
    void SetModal(bool modal) { modal_ = modal; }
    /// Kept above every pop-up that is not: a window opened later goes under it.
    bool AlwaysOnTop() const { return alwaysOnTop_; }
    void SetAlwaysOnTop(bool onTop) { alwaysOnTop_ = onTop; }

    void Show();
    void Hide();
    /// Takes the window off the screen now; the content's OnRemoved handlers are told.
    void HideImmediately();
    bool IsShowing() const;
    bool Initialized() const { return initialized_; }

protected:
    virtual void OnInit() {}
    virtual void DoShowAnimation() { OnShown(); }
    virtual void OnShown() {}
    virtual void DoHideAnimation() { HideImmediately(); }
    virtual void OnHide() {}

private:
    friend class UiRoot;
    std::shared_ptr<UiComponent> content_;
    bool modal_ = false;
    bool alwaysOnTop_ = false;
    bool initialized_ = false;
};

}  // namespace ui
