/*
 * Turns a class's descriptor into live UI. For a view, Build makes the scene object, adds the
 * package, configures a panel and creates its UI, and only then attaches the view component and
 * hands it the panel and root component. Window content is a bare component with no scene object
 * or panel of its own.
 */
#include "view/resource_mgr.h"

#include "engine/app_context.h"
#include "ui/packages.h"
#include "ui/ui_component.h"
#include "ui/ui_panel.h"
#include "view/base_view.h"
#include "view/ui_mgr.h"

namespace parkour {

ResourceMgr::ResourceMgr(engine::AppContext& context) : context_(context) {}

ResourceMgr& ResourceMgr::Ins() {
    return engine::AppContext::Current().Single<ResourceMgr>();
}

std::shared_ptr<BaseView> ResourceMgr::Build(const std::optional<ViewAttr>& attr,
                                             const std::string& className, const AddView& addView) {
    auto& engine = context_.GetEngine();
    if (!attr) {
        engine.GetLog().Info("BaseView viewAttr 配置异常");
        return nullptr;
    }
    auto object = engine.CreateObject("", UIMgr::Ins().UiParent());
    context_.Single<ui::UiPackages>().AddPackage(attr->PackagePath());

    auto panel = object->AddComponent<ui::UiPanel>();
    panel->packageName = attr->PackageName();
    panel->componentName = attr->ComponmentName();
    panel->screenSpaceOverlay = true;
    // The new view is not in the manager's list yet, so with three managed views it starts at
    // order 4. UIMgr recalculates the order once the view is registered.
    panel->SetSortingOrder(UIMgr::Ins().GetRenderOrder(), true);
    if (className == UIMgr::kTouchScreenView) panel->SetSortingOrder(kTouchLayerOrder, true);
    object->SetLayer(kUiLayer);
    panel->fitScreen = true;
    if (!panel->CreateUi()) {
        // A view without its component would have nothing to show or hide: not built at all.
        engine.GetLog().Error("ResourceMgr: component \"" + attr->ComponmentName() + "\" of package \"" +
                              attr->PackageName() + "\" not found; " + className + " not built");
        // The scene object already exists at this point, so it is destroyed to leave no empty one
        // behind.
        object->Destroy();
        return nullptr;
    }

    // Attached last, so a failed panel never produces a view. The fields below are filled before
    // UIMgr calls InitUI.
    auto view = addView(*object);
    object->SetName(className);
    // UIMgr recognises the touch layer by this name, not by type.
    view->className_ = className;
    view->panel_ = panel;
    view->ui = panel->UiShared();
    view->isAnimationView = attr->AnimationView();
    panel->batching = true;
    return view;
}

std::shared_ptr<ui::UiComponent> ResourceMgr::BuildWindowContent(const std::optional<ViewAttr>& attr) {
    auto& log = context_.GetEngine().GetLog();
    if (!attr) {
        log.Info("BaseWindow viewAttr 配置异常");
        return nullptr;
    }
    auto content =
        context_.Single<ui::UiPackages>().CreateObject(attr->PackageName(), attr->ComponmentName());
    if (!content) log.Info("BaseWindow create fail !!");
    return content;
}

}  // namespace parkour
