#pragma once

#include <any>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/component.h"
#include "frame/event_mgr.h"
#include "view/base_moudle.h"
#include "view/typing_queue.h"

namespace ui {
class PageController;
class TypingEffect;
class UiComponent;
class UiObject;
class UiPanel;
}  // namespace ui

namespace parkour {

class BaseMoudle;  // complete below: FindMoudle reads its dynamic type

/// The base of every full-screen view: a component on a scene object of its own whose UI panel
/// shows the view's component. ResourceMgr builds it, UIMgr decides when it is shown, hidden and
/// released.
///
/// Hooks, in the order they run: InitUI once, right after the view is built (subclasses find
/// their children, take the controller "c1" and call InitEvent); then on every show InitData()
/// or InitData(data) with the payload the view was opened with. onShow runs when the manager
/// brings the view back from a view above it.
class BaseView : public engine::Component {
  public:
    /// Root component of the view, set by the factory.
    std::shared_ptr<ui::UiComponent> ui;
    /// The view's page switch; subclasses set it in InitUI.
    ui::PageController* controller = nullptr;
    std::vector<std::shared_ptr<BaseMoudle>> baseMoudles;
    /// When set, the manager closes the view with its hide animation when going back.
    bool isAnimationView = false;

    TypingQueue typingEffects;
    std::shared_ptr<ui::TypingEffect> currentTypingEffect;
    /// Called when the queue of typing effects is exhausted.
    std::function<void()> onComplete;
    /// Speed factor handed to each typing effect.
    float speed = 1;

    // Open and close animations; sizes are scale factors, times seconds.
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 scaleInit{0.9f, 0.9f};
    glm::vec2 scaleToBig{1.08f, 1.08f};
    glm::vec2 scaleToSmall{0.5f, 0.5f};
    float scaleTime = 0.1f;
    float startAlpha = 0;
    float endAlpha = 1;
    std::function<void()> scaleToSmallAction;

    virtual void InitUI() {}
    virtual void InitData() {}
    /// Shown with a payload; read it with DataAs<D>(data).
    virtual void InitData(const std::any& /*data*/) {}
    virtual void InitEvent() {}
    virtual void onShow() {}
    virtual void OnShowAnimation() { SmallToBig(); }
    virtual void OnHideAnimation() { BigToSmall(); }
    /// Hides at once: component invisible, scene object inactive.
    virtual void onHide() { Hide(); }
    virtual void SwitchController(int index);
    virtual void GoToMoudle(std::type_index /*moudle*/, int /*index*/) {}
    virtual void GoToMoudle(std::type_index /*moudle*/, int /*index*/, const std::any& /*data*/) {}
    virtual void InitTypeEffect() { typingEffects.clear(); }

    template <class T>
    void GoToMoudle(int index) {
        GoToMoudle(typeid(T), index);
    }
    template <class T, class D>
    void GoToMoudle(int index, D data) {
        GoToMoudle(typeid(T), index, std::any(std::move(data)));
    }
    /// The first module whose class is exactly T.
    template <class T>
    std::shared_ptr<T> FindMoudle() const {
        for (const auto& moudle : baseMoudles) {
            if (!moudle) continue;
            const auto& object = *moudle;
            if (typeid(object) == typeid(T)) return std::static_pointer_cast<T>(moudle);
        }
        return nullptr;
    }

    /// The payload of InitData(data) as a D, or nullptr when it holds something else.
    template <class D>
    static const D* DataAs(const std::any& data) {
        return std::any_cast<D>(&data);
    }

    /// The direct child of `ui` with that name, or nullptr (nothing logged).
    ui::UiObject* SearchChild(std::string_view name) const;
    /// Starts typing the next queued effect, or calls onComplete when none is left.
    void PrintTex();
    /// True when nothing is being typed; otherwise shows the current text whole and returns false.
    bool SpeedPrint();
    /// Open animation, about 0.15 s: scale scaleInit -> scaleToBig -> 1, alpha startAlpha -> endAlpha.
    void SmallToBig();
    /// Close animation, about 0.2 s: scale -> scaleToBig -> 1, then hidden (still managed).
    void BigToSmall();
    /// Close animation that ends by releasing the last managed view of class T (defined in
    /// view/ui_mgr.h).
    template <class T>
    void onDeleteAnimation();

    /// Listens on the event bus for as long as this view lives: the bus keeps the first listener
    /// of a key, so a released view gives its keys up for the next instance of its class.
    void RegisterEvent(std::string_view key, std::function<void()> listener) {
        auto hold = HoldFor(key);
        EventMgr::Ins().RegisterEvent(key, std::function<void()>([hold, fn = std::move(listener)] { fn(); }));
    }
    template <class T>
    void RegisterEvent(std::string_view key, std::function<void(T)> listener) {
        auto hold = HoldFor(key);
        EventMgr::Ins().RegisterEvent<T>(
            key, std::function<void(T)>(
                     [hold, fn = std::move(listener)](T value) { fn(std::forward<T>(value)); }));
    }
    /// Removes from the bus every key whose listener is still this view's own.
    void ReleaseEvents();

    // --- for the manager ---
    /// The unqualified class name the factory built this view as ("MainView").
    const std::string& ClassName() const { return className_; }
    bool IsClass(const std::type_info& type) const { return typeid(*this) == type; }
    ui::UiPanel* Panel() const;
    int SortingOrder() const;
    /// Sets the panel's sorting order and re-orders the panels now.
    void SetSortingOrder(int order);
    /// Component visible, then scene object active.
    void Show();
    /// Component invisible, then scene object inactive.
    void Hide();
    /// Component visible and scene object active.
    bool IsShown() const;

  protected:
    void OnDestroy() override;

  private:
    friend class ResourceMgr;
    struct EventHold {
        std::string key;
        std::weak_ptr<const void> mark;  // alive while the bus keeps the listener that holds it
    };
    std::shared_ptr<const void> HoldFor(std::string_view key);
    void DeleteAnimation(std::function<void()> release);

    std::string className_;
    std::weak_ptr<ui::UiPanel> panel_;
    std::vector<EventHold> eventHolds_;
};

}  // namespace parkour
