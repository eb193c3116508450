#pragma once

#include <memory>
#include <vector>

#include "view/base_view.h"
#include "view/view_attr.h"

namespace engine {
class Template;
}

namespace ui {
class GraphHolder;
}

namespace parkour {

/// The touch layer: a transparent view above every other (order 1000) that takes no clicks and
/// plays a small effect wherever the primary pointer goes down, on every screen. The view
/// manager never hides or releases it.
class TouchScreenView : public BaseView {
  public:
    static constexpr const char* EFFECT_PATH = "Game/Fx/common_touch";
    /// Size of the holder each effect is shown in, design units.
    static constexpr float HOLDER_SIZE = 100;

    static ViewAttr Attr();
    /// The touch layer once its UI is built, else nullptr.
    static TouchScreenView* Ins();

    /// The effect's template; empty when it is missing or malformed (touches then show nothing).
    std::shared_ptr<const engine::Template> effectTemplate;

    void InitUI() override;

    /// Holders of effects still on screen.
    int EffectCount() const;

  protected:
    /// After every per-frame hook: a new effect under the pointer if it went down this frame,
    /// and the holders of effects that have gone are removed, so that they do not pile up.
    void OnLateUpdate() override;

  private:
    void PlayEffect();
    void RemoveFinishedHolders();

    std::vector<std::shared_ptr<ui::GraphHolder>> holders_;
};

}  // namespace parkour
