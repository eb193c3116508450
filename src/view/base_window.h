#pragma once

#include <any>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string_view>

#include "engine/routine_scheduler.h"
#include "ui/popup_window.h"
#include "view/resource_mgr.h"
#include "view/typing_queue.h"

namespace ui {
class TypingEffect;
class UiObject;
}  // namespace ui

namespace parkour {

/// The base of the game's pop-up windows: a pop-up window of the UI root whose content is built
/// from the class's descriptor. UIMgr constructs one per class (std::make_shared) and reuses it.
///
/// Hooks, in the order they run on an opening: OnInit the first time (InitUI, which builds the
/// content with CreateWindow<Self>() and wires events with InitEvent), then DoShowAnimation
/// (InitData, then the open animation), then OnShown when the animation ends, which starts the
/// auto-close after `duration` seconds unless a subclass overrides it. Hiding runs
/// DoHideAnimation: the auto-close stops and the close animation takes the window off screen.
class BaseWindow : public ui::PopupWindow {
  public:
    TypingQueue typingEffects;
    std::shared_ptr<ui::TypingEffect> currentTypingEffect;
    engine::RoutineHandle typingRoutine;
    /// The parent of the content: the window itself once the content is set.
    ui::UiComponent* wParent = nullptr;
    engine::RoutineHandle closeRoutine;
    /// Seconds from the end of the open animation to the auto-close.
    float duration = 1;

    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 scaleInit{0.98f, 0.98f};
    glm::vec2 scaleToBig{1.03f, 1.03f};
    glm::vec2 scaleToSmall{0.5f, 0.5f};
    float scaleTime = 0.1f;
    float startAlpha = 0;
    float endAlpha = 1;
    std::function<void()> scaleToSmallAction;

    /// The window that most recently ran OnInit, OnShown or InitData.
    static std::shared_ptr<BaseWindow> window();

    virtual void InitUI() {}
    /// Subclasses call this first, then fill the window.
    virtual void InitData();
    virtual void InitEvent() {}
    /// Shows the window; the payload is not kept.
    virtual void ShowWindow(const std::any& data);
    virtual void HideWindow();
    /// Called when the content leaves the screen.
    virtual void onPopupClosed() {}
    virtual void InitTypeEffect() { typingEffects.clear(); }
    virtual void PrintTex();
    /// The auto-close: waits `duration`, then plays the close animation.
    virtual engine::Routine CloseIEnumerator();
    /// Open animation on the content, about 0.15 s; OnShown at its end.
    virtual void SmallToBig();
    /// Close animation on the content, about 0.2 s; takes the window off screen at its end.
    virtual void BigToSmall();

    /// Asks the UI root to show this window as a pop-up.
    void ShowWindow();
    /// Builds the content from T's descriptor, centres the window, makes it modal and registers
    /// it with the view manager. Called once, from InitUI.
    template <class T>
    void CreateWindow() {
        AttachContent(ResourceMgr::Ins().CreateWindow<T>());
    }
    /// The direct child of the content with that name; logged when there is none.
    ui::UiObject* SearchChild(std::string_view name);
    bool SpeedPrint();
    void StopTypeEffect();
    void StopCloseRoutine();

  protected:
    void OnInit() override;
    void OnShown() override;
    void DoShowAnimation() override;
    void DoHideAnimation() override;

  private:
    void AttachContent(std::shared_ptr<ui::UiComponent> content);
    std::weak_ptr<BaseWindow> WeakSelf();
    void SetCurrent();
};

}  // namespace parkour
