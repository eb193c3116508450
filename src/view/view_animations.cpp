/*
 * Plays open and close animations as two scale steps, the second started from the completion
 * callback of the first. Both begin by killing the target's running tweens, so two animations
 * never compete for its scale or alpha. If the target is gone when the first step completes, the
 * chain ends there and done is not called.
 */
#include "view/view_animations.h"

#include <memory>

#include "engine/app_context.h"
#include "frame/presentation_prefs.h"
#include "ui/tweens.h"
#include "ui/ui_object.h"

namespace parkour {

namespace {
constexpr float kSettleTime = 0.05f;
ui::Tweens& TheTweens() {
    return engine::AppContext::Current().Single<ui::Tweens>();
}
}  // namespace

void PlayOpenAnimation(ui::UiObject& target, const OpenAnimation& given, std::function<void()> done) {
    // Less motion: the pop-up fades in at its own size, without the swell and settle.
    OpenAnimation animation = given;
    // Both steps still run at scale 1, so done comes at the usual moment: with a scaleTime of 0.1,
    // after 0.1 + 0.05 = 0.15 s.
    if (ReducedMotion()) animation.scaleInit = animation.scaleToBig = {1, 1};
    auto& tweens = TheTweens();
    tweens.KillAll(target);
    target.SetPivot(animation.pivot);
    target.SetAlpha(animation.startAlpha);
    target.SetScale(animation.scaleInit);
    // Held weakly so that a pending callback does not keep the object alive.
    std::weak_ptr<ui::UiObject> weak = target.weak_from_this();
    tweens.TweenScale(target, animation.scaleToBig, animation.scaleTime)
        .SetEase(ui::Ease::QuadIn)
        .OnComplete([weak, done = std::move(done)] {
            auto object = weak.lock();
            if (!object) return;
            auto& settle = TheTweens().TweenScale(*object, {1, 1}, kSettleTime).SetEase(ui::Ease::QuadIn);
            if (done) settle.OnComplete(done);
        });
    tweens.TweenFade(target, animation.endAlpha, animation.scaleTime).SetEase(ui::Ease::QuadIn);
}

void PlayCloseAnimation(ui::UiObject& target, glm::vec2 scaleToBig, float scaleTime,
                        std::optional<float> fadeTo, std::function<void()> done) {
    // Only the overshoot goes; both steps keep their length and the fade is unaffected.
    if (ReducedMotion()) scaleToBig = {1, 1};
    auto& tweens = TheTweens();
    tweens.KillAll(target);
    std::weak_ptr<ui::UiObject> weak = target.weak_from_this();
    tweens.TweenScale(target, scaleToBig, scaleTime)
        .SetEase(ui::Ease::QuadOut)
        .OnComplete([weak, scaleTime, fadeTo, done = std::move(done)] {
            auto object = weak.lock();
            if (!object) return;
            auto& back = TheTweens().TweenScale(*object, {1, 1}, scaleTime).SetEase(ui::Ease::QuadOut);
            if (done) back.OnComplete(done);
            // Starts with the return step: with a scaleTime of 0.1 the alpha changes from 0.1 s to
            // 0.2 s, ending together with the scale.
            if (fadeTo) TheTweens().TweenFade(*object, *fadeTo, scaleTime).SetEase(ui::Ease::QuadOut);
        });
}

}  // namespace parkour
