/*
 * Ties a scene component to a UI tree: CreateUi builds the tree from a package, enabling attaches
 * it to the UI root, and disabling detaches it. attached_ makes repeated calls harmless.
 * FindPanelShowing goes the other way, from a UI object to its panel.
 */
#include "ui/ui_panel.h"

#include <vector>

#include "engine/app_context.h"
#include "ui/packages.h"
#include "ui/ui_root.h"

namespace ui {

namespace {
UiRoot& TheRoot() { return engine::AppContext::Current().Single<UiRoot>(); }

void CollectPanels(const engine::SceneObject& object, std::vector<UiPanel*>& out) {
    for (auto& panel : object.GetComponents<UiPanel>()) out.push_back(panel.get());
    for (const auto& child : object.Children()) CollectPanels(*child, out);
}
}  // namespace

void UiPanel::SetSortingOrder(int order, bool apply) {
    sortingOrder_ = order;
    // A detached panel only stores the order, since attaching sorts anyway.
    if (apply && attached_) TheRoot().SortPanels();
}

bool UiPanel::CreateUi() {
    if (ui_) return true;
    ui_ = engine::AppContext::Current().Single<UiPackages>().CreateObject(packageName, componentName);
    if (!ui_) return false;
    if (fitScreen) ui_->SetSize(UiRoot::kDesignSize);
    // An earlier OnEnable returned early for lack of a UI, so an active panel is attached now.
    if (IsActiveAndEnabled()) OnEnable();
    return true;
}

void UiPanel::OnEnable() {
    if (!ui_ || attached_) return;
    attached_ = true;
    TheRoot().AttachPanel(*this);
}

void UiPanel::OnDisable() {
    if (!attached_) return;
    attached_ = false;
    TheRoot().DetachPanel(*this);
}

void UiPanel::OnDestroy() {
    OnDisable();
    if (ui_) ui_->Dispose();
}

UiPanel* FindPanelShowing(engine::Engine& engine, const UiObject& object) {
    std::vector<UiPanel*> panels;
    for (const auto& root : engine.Roots()) CollectPanels(*root, panels);
    // Starts at the object itself, so the nearest enclosing panel wins.
    for (const UiObject* at = &object; at; at = at->Parent()) {
        for (UiPanel* panel : panels) {
            if (panel->Ui() == at) return panel;
        }
    }
    return nullptr;
}

}  // namespace ui
