#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "view/base_view.h"
#include "view/base_window.h"
#include "view/resource_mgr.h"

namespace engine {
class AppContext;
class Log;
class SceneObject;
}  // namespace engine

namespace parkour {

/// The single owner of the game's screens. Views are addressed by class (exactly: a subclass
/// is another class) and one managed instance of each class is reused until it is released;
/// the view shown last is given a drawing order above the visible others. The touch layer
/// (TouchScreenView) is never hidden or released by the manager and never counts for orders.
/// Pop-up windows register themselves here on their first opening and are reused for good.
class UIMgr {
  public:
    /// A screen change fades the arriving screen in from this alpha over this time.
    static constexpr float kFadeInFrom = 0.25f;
    static constexpr float kFadeInSeconds = 0.2f;
    static constexpr const char* kTouchScreenView = "TouchScreenView";

    explicit UIMgr(engine::AppContext& context);
    static UIMgr& Ins();

    /// Managed views in creation order.
    const std::vector<std::shared_ptr<BaseView>>& BaseViews() const { return baseViews; }
    /// Registered windows in registration order.
    const std::vector<std::shared_ptr<BaseWindow>>& BaseWindows() const { return baseWindows; }
    /// Where the factory puts the scene object of each new view; set once at start-up.
    engine::SceneObject* UiParent() const;
    void SetUiParent(engine::SceneObject* parent);

    /// Number of managed views + 1: a new view's first drawing order.
    int GetRenderOrder() const { return static_cast<int>(baseViews.size()) + 1; }
    /// The order `baseView` must take to be drawn above the visible views at or above its own:
    /// one more than the last such view's order in list order, or its own order when none.
    int currentMaxOrder(const BaseView& baseView) const;
    /// Whether the player sees `baseView` on top: it is shown, no other shown view but the touch
    /// layer is drawn above it, and no pop-up window is open.
    bool IsTopView(const BaseView& baseView) const;

    template <class T>
    std::shared_ptr<T> findView() const {
        return std::static_pointer_cast<T>(FindViewOf(typeid(T)));
    }
    /// The managed view of class T, created (and its InitUI run) if needed, with its order
    /// refreshed; nothing when T cannot be built.
    template <class T>
    std::shared_ptr<T> getView() {
        return std::static_pointer_cast<T>(GetViewOf(typeid(T), Factory<T>()));
    }
    /// Appends a view unless it is already managed (logged).
    void AddView(const std::shared_ptr<BaseView>& baseView);

    /// Opens T in place of every other view but the touch layer.
    template <class T>
    std::shared_ptr<T> showNextView() {
        return std::static_pointer_cast<T>(ShowNext(typeid(T), Factory<T>(), nullptr));
    }
    template <class T, class D>
    std::shared_ptr<T> showNextView(D data) {
        const std::any payload(std::move(data));
        return std::static_pointer_cast<T>(ShowNext(typeid(T), Factory<T>(), &payload));
    }
    /// Opens T over the current views.
    template <class T>
    std::shared_ptr<T> showNextPopupView() {
        return std::static_pointer_cast<T>(ShowPopup(typeid(T), Factory<T>(), nullptr));
    }
    template <class T, class D>
    std::shared_ptr<T> showNextPopupView(D data) {
        const std::any payload(std::move(data));
        return std::static_pointer_cast<T>(ShowPopup(typeid(T), Factory<T>(), &payload));
    }
    /// A new, unmanaged T above the last managed view; it stays until it removes itself.
    template <class T, class D>
    std::shared_ptr<T> ShowToastView(D data) {
        return std::static_pointer_cast<T>(
            ShowToast(ResourceMgr::Ins().CreateView<T>(), std::any(std::move(data))));
    }
    /// Releases every view but the touch layer, then opens a new T.
    template <class T>
    std::shared_ptr<T> showViewWithReleaseOthers() {
        ReleaseAllButTouchLayer();
        return showNextView<T>();
    }
    /// Goes back from V to T: V hides (with its animation when it is an animation view), T shows.
    template <class T, class V>
    void showBeforeView() {
        ShowBefore(typeid(T), typeid(V), ClassNameOf(typeid(V)));
    }
    /// getView and its data hook, leaving every view's shown or hidden state as it is.
    template <class T>
    void ShowViewWithoutHideBefore() {
        // Through the base: a subclass's InitData(data) hides the other overload.
        if (auto view = getView<T>()) static_cast<BaseView&>(*view).InitData();
    }
    template <class T, class D>
    void ShowViewWithoutHideBefore(D data) {
        if (auto view = getView<T>()) static_cast<BaseView&>(*view).InitData(std::any(std::move(data)));
    }
    /// Releases the last managed view of class T, if any.
    template <class T>
    void HideView() {
        ReleaseLastOf(typeid(T));
    }
    /// Opens the tips view over the current screen with `context` (defined with TipsView).
    void ShowTipsView(const std::string& context);

    // --- windows ---
    template <class T>
    std::shared_ptr<T> FindWindow() const {
        return std::static_pointer_cast<T>(FindWindowOf(typeid(T)));
    }
    template <class T>
    std::shared_ptr<ui::UiComponent> CreateWindow() {
        return ResourceMgr::Ins().CreateWindow<T>();
    }
    /// Shows the window of class T, constructing it the first time; its data hook runs after.
    template <class T>
    void showWindow() {
        std::shared_ptr<BaseWindow> window = FindOrMakeWindow<T>();
        window->ShowWindow();
        AfterShowWindow(*window);
    }
    template <class T, class D>
    void showWindow(D data) {
        std::shared_ptr<BaseWindow> window = FindOrMakeWindow<T>();
        window->ShowWindow(std::any(std::move(data)));
        AfterShowWindow(*window);
    }
    void InsertWindow(const std::shared_ptr<BaseWindow>& baseWindow) { addWindow(baseWindow); }
    /// Registers a window unless it is already registered (logged).
    void addWindow(const std::shared_ptr<BaseWindow>& baseWindow);
    /// Forgets every window; they are neither hidden nor destroyed.
    void DisposeWindows();

  private:
    using Create = std::function<std::shared_ptr<BaseView>()>;
    template <class T>
    static Create Factory() {
        return [] { return std::static_pointer_cast<BaseView>(ResourceMgr::Ins().CreateView<T>()); };
    }
    template <class T>
    std::shared_ptr<T> FindOrMakeWindow() {
        static_assert(std::is_base_of_v<BaseWindow, T>);
        if (auto found = FindWindow<T>()) return found;
        return std::make_shared<T>();
    }

    bool IsTouchLayer(const BaseView& view) const { return view.ClassName() == kTouchScreenView; }
    std::shared_ptr<BaseView> FindViewOf(const std::type_info& type) const;
    std::shared_ptr<BaseView> GetViewOf(const std::type_info& type, const Create& create);
    /// The arrival of a full screen that has no open animation of its own.
    static void FadeIn(BaseView& view);
    std::shared_ptr<BaseView> ShowNext(const std::type_info& type, const Create& create,
                                       const std::any* data);
    std::shared_ptr<BaseView> ShowPopup(const std::type_info& type, const Create& create,
                                        const std::any* data);
    std::shared_ptr<BaseView> ShowToast(std::shared_ptr<BaseView> view, const std::any& data);
    void ShowBefore(const std::type_info& to, const std::type_info& from, const std::string& fromName);
    void ReleaseAllButTouchLayer();
    void ReleaseLastOf(const std::type_info& type);
    void Release(const std::shared_ptr<BaseView>& view);
    std::shared_ptr<BaseWindow> FindWindowOf(const std::type_info& type) const;
    void AfterShowWindow(BaseWindow& window);

    engine::Log& log_;
    std::vector<std::shared_ptr<BaseView>> baseViews;
    std::weak_ptr<engine::SceneObject> uiParent;
    std::vector<std::shared_ptr<BaseWindow>> baseWindows;
};

template <class T>
void BaseView::onDeleteAnimation() {
    DeleteAnimation([] { UIMgr::Ins().HideView<T>(); });
}

}  // namespace parkour
