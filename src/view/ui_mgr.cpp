/*
 * Owns the lists of managed views and registered windows and drives their opening, hiding and
 * release. Opening a managed view goes through GetViewOf, which reuses or creates the instance and
 * refreshes its drawing order; then Show runs, and InitData after it. ShowNext also hides the
 * other views, while ShowPopup leaves them alone. Toasts skip the list, so lookups and releases do
 * not reach them.
 */
#include "view/ui_mgr.h"

#include <algorithm>

#include "engine/app_context.h"
#include "engine/scene_object.h"
#include "ui/ui_component.h"
#include "ui/tweens.h"
#include "ui/ui_root.h"

namespace parkour {

UIMgr::UIMgr(engine::AppContext& context) : log_(context.GetEngine().GetLog()) {}

UIMgr& UIMgr::Ins() {
    return engine::AppContext::Current().Single<UIMgr>();
}

engine::SceneObject* UIMgr::UiParent() const {
    auto parent = uiParent.lock();
    // The parent is held weakly, so one that is gone or marked destroyed reads as null.
    return parent && !parent->IsDestroyed() ? parent.get() : nullptr;
}

void UIMgr::SetUiParent(engine::SceneObject* parent) {
    uiParent = parent ? parent->Shared() : std::shared_ptr<engine::SceneObject>();
}

// Equal orders count as being in the way: with an own order of 3 and visible others at 1 and 3,
// the result is 4. With an own order of 5 the same views give 5. The result is never below 1,
// because found starts at 0.
int UIMgr::currentMaxOrder(const BaseView& baseView) const {
    const int own = baseView.SortingOrder();
    int found = 0;
    for (const auto& view : baseViews) {
        if (IsTouchLayer(*view) || !view->ui || !view->ui->Visible()) continue;
        const auto& other = *view;
        // Compares dynamic classes, which leaves out the view itself and also any other instance
        // of its class.
        if (typeid(other) == typeid(baseView)) continue;
        // The last such view in list order counts, not the highest.
        if (view->SortingOrder() >= own) found = view->SortingOrder();
    }
    return own <= found ? found + 1 : own;
}

bool UIMgr::IsTopView(const BaseView& baseView) const {
    if (!baseView.IsShown()) return false;
    for (const auto& view : baseViews) {
        if (view.get() == &baseView || IsTouchLayer(*view) || !view->IsShown()) continue;
        // A tie counts as covered, so of two shown views with the same order neither is on top.
        if (view->SortingOrder() >= baseView.SortingOrder()) return false;
    }
    return engine::AppContext::Current().Single<ui::UiRoot>().Popups().empty();
}

std::shared_ptr<BaseView> UIMgr::FindViewOf(const std::type_info& type) const {
    for (const auto& view : baseViews) {
        if (view->IsClass(type)) return view;
    }
    return nullptr;
}

std::shared_ptr<BaseView> UIMgr::GetViewOf(const std::type_info& type, const Create& create) {
    auto view = FindViewOf(type);
    if (!view) {
        view = create();
        if (!view) return nullptr;
        // Registered before InitUI, so a lookup of this class from inside InitUI finds this
        // instance and does not build a second one.
        baseViews.push_back(view);
        view->InitUI();
    }
    // Done for reused views too, since others may have been opened above them since their last
    // showing.
    view->SetSortingOrder(currentMaxOrder(*view));
    return view;
}

void UIMgr::AddView(const std::shared_ptr<BaseView>& baseView) {
    if (!baseView) return;
    if (std::find(baseViews.begin(), baseViews.end(), baseView) != baseViews.end()) {
        log_.Info("Repeat add view, Please check it!!");
        return;
    }
    baseViews.push_back(baseView);
}

std::shared_ptr<BaseView> UIMgr::ShowNext(const std::type_info& type, const Create& create,
                                          const std::any* data) {
    auto view = GetViewOf(type, create);
    if (!view) return nullptr;
    // GetViewOf has put the target in the list, so a single entry is the target itself and there
    // is nothing to hide.
    if (baseViews.size() > 1) {
        // A copy: a hide may run hooks that open or release views.
        for (const auto& other : std::vector(baseViews)) {
            if (!IsTouchLayer(*other) && !other->IsClass(type)) other->Hide();
        }
    }
    view->Show();
    if (data) {
        view->InitData(*data);
    } else {
        view->InitData();
    }
    FadeIn(*view);
    return view;
}

void UIMgr::FadeIn(BaseView& view) {
    // A screen without an open animation of its own arrives with a short fade; it takes input
    // all the while.
    if (!view.ui || view.isAnimationView || !view.IsShown()) return;
    auto& tweens = engine::AppContext::Current().Single<ui::Tweens>();
    // A tween already running on the component, such as one started by Show or InitData, is left
    // in control; setting the alpha here would disturb it.
    if (tweens.IsTweening(*view.ui)) return;
    view.ui->SetAlpha(kFadeInFrom);
    tweens.TweenFade(*view.ui, 1, kFadeInSeconds).SetEase(ui::Ease::QuadOut);
}

std::shared_ptr<BaseView> UIMgr::ShowPopup(const std::type_info& type, const Create& create,
                                           const std::any* data) {
    auto view = GetViewOf(type, create);
    if (!view) return nullptr;
    view->Show();
    if (data) {
        view->InitData(*data);
    } else {
        view->InitData();
    }
    return view;
}

std::shared_ptr<BaseView> UIMgr::ShowToast(std::shared_ptr<BaseView> view, const std::any& data) {
    if (!view) return nullptr;
    // Toasts do not pass through GetViewOf, so InitUI has to be run here.
    view->InitUI();
    // Above the last managed view; with none managed there is nothing to be above.
    if (!baseViews.empty()) view->SetSortingOrder(currentMaxOrder(*baseViews.back()) + 1);
    view->Show();
    view->InitData(data);
    return view;
}

// Walks from the newest view to the oldest and works only on managed views: a target that is not
// in the list is not created. InitData is not called, so the target comes back without new data.
void UIMgr::ShowBefore(const std::type_info& to, const std::type_info& from, const std::string& fromName) {
    for (auto it = baseViews.rbegin(); it != baseViews.rend(); ++it) {
        auto view = *it;  // held: a hook may change the list
        if (view->IsClass(from)) {
            log_.Info("move view  " + fromName);
            if (view->isAnimationView) {
                view->OnHideAnimation();
            } else {
                view->Hide();
            }
        } else if (view->IsClass(to)) {
            view->Object().SetActive(true);
            if (view->ui) view->ui->SetVisible(true);
            view->onShow();
        }
    }
}

void UIMgr::Release(const std::shared_ptr<BaseView>& view) {
    view->Hide();
    // Now, not when the object is destroyed at the frame's end: a new instance of the class may
    // register the same keys before then.
    view->ReleaseEvents();
    view->Object().Destroy();
    std::erase(baseViews, view);
}

void UIMgr::ReleaseAllButTouchLayer() {
    // Iterates over a copy because Release erases from baseViews.
    const auto views = baseViews;
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        if (!IsTouchLayer(**it)) Release(*it);
    }
}

void UIMgr::ReleaseLastOf(const std::type_info& type) {
    for (auto it = baseViews.rbegin(); it != baseViews.rend(); ++it) {
        if ((*it)->IsClass(type)) {
            // Passes its own shared pointer, because Release erases from baseViews while still
            // comparing against its argument, which must not be an element of that vector. The
            // erase also invalidates the iterator, hence the immediate return.
            Release(std::shared_ptr<BaseView>(*it));
            return;
        }
    }
}

std::shared_ptr<BaseWindow> UIMgr::FindWindowOf(const std::type_info& type) const {
    for (const auto& window : baseWindows) {
        // Dereferenced so that typeid yields the window's dynamic class; a subclass of the
        // requested type does not match.
        const auto& object = *window;
        if (typeid(object) == type) return window;
    }
    return nullptr;
}

void UIMgr::AfterShowWindow(BaseWindow& window) {
    // A window whose content could not be built has nothing to fill.
    if (window.ContentPane()) window.InitData();
}

void UIMgr::addWindow(const std::shared_ptr<BaseWindow>& baseWindow) {
    if (!baseWindow) return;
    if (std::find(baseWindows.begin(), baseWindows.end(), baseWindow) != baseWindows.end()) {
        log_.Info("Repeat add window, Please check it!!");
        return;
    }
    baseWindows.push_back(baseWindow);
}

// Drops only this list's references, newest first. A later showWindow of the same class finds
// nothing here and constructs a new window.
void UIMgr::DisposeWindows() {
    while (!baseWindows.empty()) baseWindows.pop_back();
}

}  // namespace parkour
