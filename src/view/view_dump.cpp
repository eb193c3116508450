/*
 * Connects the screens held by UIMgr to UI path lookup and to the driver's dumps. A resolver turns
 * the first name of a path into a UI object and a namer goes the other way, both searching views
 * before windows; the dumps list the same two collections. The callbacks keep a reference to the
 * AppContext and ask for UIMgr again whenever they run, so they report current state, and the
 * context has to outlive whatever holds them.
 */
#include "view/view_dump.h"

#include "driver/script_driver.h"
#include "engine/app_context.h"
#include "engine/component_registry.h"
#include "ui/ui_panel.h"
#include "ui/ui_paths.h"
#include "view/game_driver.h"
#include "view/ui_mgr.h"

namespace parkour {

void InstallViewPathRoots(engine::AppContext& context) {
    context.Single<ui::UiPaths>().SetRootResolver([&context](std::string_view name) -> ui::UiObject* {
        auto& mgr = context.Single<UIMgr>();
        for (const auto& view : mgr.BaseViews()) {
            if (view->ClassName() == name) return view->ui.get();
        }
        for (const auto& window : mgr.BaseWindows()) {
            // typeid gives the derived class when applied to a polymorphic object, not to a
            // pointer, so the window is bound to a reference before it is named.
            const BaseWindow& shown = *window;
            if (ClassNameOf(typeid(shown)) == name) return window->ContentPane();
        }
        auto* object = context.GetEngine().FindObject(name);
        // An unknown name and an object without a panel both end in a null result.
        auto panel = object ? object->GetComponent<ui::UiPanel>() : nullptr;
        return panel ? panel->Ui() : nullptr;
    });
    // What is on screen goes by the same names: a view's panel and a window's content by class.
    context.Single<ui::UiPaths>().SetRootNamer([&context](const ui::UiObject& top) -> std::string {
        auto& mgr = context.Single<UIMgr>();
        for (const auto& view : mgr.BaseViews()) {
            if (view->ui.get() == &top) return view->ClassName();
        }
        for (const auto& window : mgr.BaseWindows()) {
            const BaseWindow& shown = *window;
            if (window->ContentPane() == &top) return ClassNameOf(typeid(shown));
        }
        // An object that is neither a view's panel nor a window's content gets an empty name.
        return {};
    });
}

void AddViewDumpKeys(driver::ScriptDriver& driver, engine::AppContext& context) {
    InstallViewPathRoots(context);
    driver.AddDumpKey("views", [&context] {
        auto views = nlohmann::ordered_json::array();
        for (const auto& view : context.Single<UIMgr>().BaseViews()) {
            views.push_back({{"class", view->ClassName()},
                             {"visible", view->IsShown()},
                             {"order", view->SortingOrder()}});
        }
        return nlohmann::ordered_json{{"views", views}};
    });
    driver.AddDumpKey("windows", [&context] {
        auto windows = nlohmann::ordered_json::array();
        for (const auto& window : context.Single<UIMgr>().BaseWindows()) {
            const BaseWindow& listed = *window;
            windows.push_back({{"class", ClassNameOf(typeid(listed))}, {"showing", window->IsShowing()}});
        }
        return nlohmann::ordered_json{{"windows", windows}};
    });
}

void RegisterViewComponents(engine::ComponentRegistry& registry) {
    registry.Register<GameDriver>("GameDriver");
}

}  // namespace parkour
