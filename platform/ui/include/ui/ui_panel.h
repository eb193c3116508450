#pragma once

#include <memory>
#include <string>

#include "engine/component.h"

namespace engine {
class Engine;
}

namespace ui {

class UiComponent;
class UiObject;

/// Shows one component of a UI package on a scene object. While the object is active the
/// component is on the UI root among the panels, drawn above panels of a lower sorting order.
class UiPanel : public engine::Component {
public:
    std::string packageName;
    std::string componentName;
    /// Drawn over the 3D scene in screen space (the only mode the toolkit has).
    bool screenSpaceOverlay = true;
    /// The component takes the design size of the root.
    bool fitScreen = true;
    /// Lets the renderer draw the component's content in as few calls as it can.
    bool batching = false;

    int SortingOrder() const { return sortingOrder_; }
    /// `apply`: the root re-orders the panels now; otherwise at the next attach.
    void SetSortingOrder(int order, bool apply);

    /// Builds the component from the package (added before); false, with nothing built, when
    /// the package or the component is missing. Again: keeps the one already built.
    bool CreateUi();
    UiComponent* Ui() const { return ui_.get(); }
    const std::shared_ptr<UiComponent>& UiShared() const { return ui_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::shared_ptr<UiComponent> ui_;
    int sortingOrder_ = 0;
    bool attached_ = false;
};

/// The panel whose component contains `object` (the nearest, if panels nest), searching every
/// scene object, inactive ones too; nullptr when no panel shows it.
UiPanel* FindPanelShowing(engine::Engine& engine, const UiObject& object);

}  // namespace ui
