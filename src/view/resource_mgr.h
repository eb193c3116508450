#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/scene_object.h"
#include "view/view_attr.h"

namespace engine {
class AppContext;
class Engine;
class SceneObject;
}  // namespace engine

namespace ui {
class UiComponent;
}

namespace parkour {

class BaseView;

/// Builds views and window contents from their classes' descriptors.
class ResourceMgr {
  public:
    /// UI objects live on this layer.
    static constexpr int kUiLayer = 5;
    /// The touch layer is drawn above every view.
    static constexpr int kTouchLayerOrder = 1000;

    explicit ResourceMgr(engine::AppContext& context);
    static ResourceMgr& Ins();

    /// A new view of class T: its scene object under the manager's uiParent, named after the
    /// class, active, with a UI panel whose component is visible. Nothing (logged) when T has no
    /// descriptor or its component cannot be built.
    template <class T>
    std::shared_ptr<T> CreateView() {
        static_assert(std::is_base_of_v<BaseView, T>);
        return std::static_pointer_cast<T>(
            Build(ViewAttrOf<T>(), ClassNameOf(typeid(T)), [](engine::SceneObject& object) {
                return std::static_pointer_cast<BaseView>(object.AddComponent<T>());
            }));
    }

    /// A new content component for the window class T from its package, which must have been
    /// added before; nothing (logged) when T has no descriptor or the package lacks the component.
    template <class T>
    std::shared_ptr<ui::UiComponent> CreateWindow() {
        return BuildWindowContent(ViewAttrOf<T>());
    }

  private:
    using AddView = std::function<std::shared_ptr<BaseView>(engine::SceneObject&)>;
    std::shared_ptr<BaseView> Build(const std::optional<ViewAttr>& attr, const std::string& className,
                                    const AddView& addView);
    std::shared_ptr<ui::UiComponent> BuildWindowContent(const std::optional<ViewAttr>& attr);

    engine::AppContext& context_;
};

}  // namespace parkour
