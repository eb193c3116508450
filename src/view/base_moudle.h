#pragma once

#include <any>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string_view>

#include "view/typing_queue.h"

namespace ui {
class TypingEffect;
class UiComponent;
class UiObject;
}  // namespace ui

namespace parkour {

class BaseView;

/// One page of a view that switches between pages: a component of the view on page
/// `controllerIndex` of the owner's controller. Made with std::make_shared (its animations
/// hold it weakly); whoever creates it sets `baseView`.
class BaseMoudle : public std::enable_shared_from_this<BaseMoudle> {
  public:
    virtual ~BaseMoudle() = default;

    /// The owning view; it outlives its modules.
    BaseView* baseView = nullptr;
    std::shared_ptr<ui::UiComponent> ui;
    int controllerIndex = 0;

    TypingQueue typingEffects;
    std::shared_ptr<ui::TypingEffect> currentTypingEffect;
    std::function<void()> onComplete;
    float speed = 1;

    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 scaleInit{0.98f, 0.98f};
    glm::vec2 scaleToBig{1.03f, 1.03f};
    glm::vec2 scaleToSmall{0.5f, 0.5f};
    float scaleTime = 0.1f;
    float startAlpha = 0;
    float endAlpha = 1;
    /// Called at the end of the close animation.
    std::function<void()> scaleToSmallAction;

    virtual void InitMoudle(std::shared_ptr<ui::UiComponent> gComponent, int index);
    /// The payload is not kept.
    virtual void InitMoudle(std::shared_ptr<ui::UiComponent> gComponent, int index, const std::any& data);
    virtual void InitEvent() {}
    virtual void InitUI() {}
    virtual void InitData(const std::any& /*data*/) {}
    virtual void InitData() {}
    /// One page back on the owner's controller.
    virtual void Reback();
    virtual void InitTypeEffect() { typingEffects.clear(); }
    virtual void Dispose() {}
    /// Open animation: scale scaleInit -> scaleToBig -> 1, alpha startAlpha -> 1.
    virtual void SmallToBig();
    /// Close animation: scale -> scaleToBig -> 1 while fading to 0, then scaleToSmallAction.
    /// The module stays visible.
    virtual void BigToSmall();

    ui::UiObject* SearchChild(std::string_view name) const;
    void PrintTex();
    bool SpeedPrint();
};

}  // namespace parkour
