#include "ui/tweens.h"

#include <algorithm>

#include "engine/app_context.h"
#include "ui/ui_object.h"

namespace ui {

float ApplyEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::QuadIn:
            return t * t;
        case Ease::QuadOut:
            return t * (2 - t);
        case Ease::Linear:
            break;
    }
    return t;
}

Tweens::Tweens(engine::AppContext& context) : engine_(context.GetEngine()) {
    hook_ = engine_.AddFrameHook(engine::FramePhase::Ui, [this] { Step(); });
}

Tweens::~Tweens() { engine_.RemoveFrameHook(hook_); }

Tween& Tweens::TweenScale(UiObject& target, glm::vec2 to, float duration) {
    return Add(target, Tween::Property::Scale, target.Scale(), to, duration);
}

Tween& Tweens::TweenFade(UiObject& target, float to, float duration) {
    return Add(target, Tween::Property::Alpha, glm::vec2(target.Alpha()), glm::vec2(to), duration);
}

Tween& Tweens::Add(UiObject& target, Tween::Property property, glm::vec2 from, glm::vec2 to, float duration) {
    // A new tween of the same property replaces the running one, as a player would expect.
    for (const auto& tween : tweens_) {
        if (tween->property_ == property && tween->target_.lock().get() == &target) tween->Kill();
    }
    auto tween = std::make_shared<Tween>();
    tween->target_ = target.weak_from_this();
    tween->property_ = property;
    tween->from_ = from;
    tween->to_ = to;
    tween->start_ = engine_.GetClock().UnscaledTime();
    tween->duration_ = std::max(0.0f, duration);
    tweens_.push_back(tween);
    return *tween;
}

void Tweens::KillAll(const UiObject& target) {
    for (const auto& tween : tweens_) {
        if (tween->target_.lock().get() == &target) tween->Kill();
    }
}

bool Tweens::IsTweening(const UiObject& target) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const auto& t) { return !t->Finished() && t->target_.lock().get() == &target; });
}

void Tweens::Step() {
    // On the frames' own pace: the UI moves at its speed however fast the game runs.
    const double now = engine_.GetClock().UnscaledTime();
    // Completions may start tweens: walk by index over those present at the start.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto tween = tweens_[i];
        if (tween->Finished()) continue;
        auto target = tween->target_.lock();
        if (!target || target->Disposed()) {
            tween->Kill();
            continue;
        }
        // A small allowance so that a duration made of whole frames ends on its last frame.
        constexpr double kSlack = 1e-6;
        const double elapsed = now - tween->start_;
        const bool done = elapsed + kSlack >= tween->duration_;
        const float t = done ? 1.0f : static_cast<float>(elapsed / tween->duration_);
        const glm::vec2 value = tween->from_ + (tween->to_ - tween->from_) * ApplyEase(tween->ease_, t);
        if (tween->property_ == Tween::Property::Scale) {
            target->SetScale(value);
        } else {
            target->SetAlpha(value.x);
        }
        if (done) {
            tween->finished_ = true;
            if (tween->done_) engine_.Guard("tween completion", tween->done_);
        }
    }
    std::erase_if(tweens_, [](const auto& t) { return t->Finished(); });
}

}  // namespace ui
