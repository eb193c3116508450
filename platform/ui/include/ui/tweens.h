#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <vector>

namespace engine {
class AppContext;
class Clock;
class Engine;
}  // namespace engine

namespace ui {

class UiObject;

enum class Ease { Linear, QuadIn, QuadOut };

/// The eased fraction of a tween at `t` in 0..1.
float ApplyEase(Ease ease, float t);

/// One running tween of an object's scale or alpha. Times follow the engine clock: a tween
/// started at time T with duration D shows its end value, and completes, in the first UI step
/// at or after T + D. A tween whose object is disposed ends without its completion.
class Tween {
public:
    enum class Property { Scale, Alpha };

    Tween& SetEase(Ease ease) {
        ease_ = ease;
        return *this;
    }
    Tween& OnComplete(std::function<void()> done) {
        done_ = std::move(done);
        return *this;
    }
    void Kill() { killed_ = true; }
    bool Finished() const { return finished_ || killed_; }

private:
    friend class Tweens;
    std::weak_ptr<UiObject> target_;
    Property property_ = Property::Scale;
    glm::vec2 from_{0, 0};
    glm::vec2 to_{0, 0};
    double start_ = 0;
    float duration_ = 0;
    Ease ease_ = Ease::Linear;
    std::function<void()> done_;
    bool finished_ = false;
    bool killed_ = false;
};

/// The tweens of every UI object, stepped once per frame in the engine's UI phase.
class Tweens {
public:
    explicit Tweens(engine::AppContext& context);
    ~Tweens();
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    /// From the current scale to `to` over `duration` seconds.
    Tween& TweenScale(UiObject& target, glm::vec2 to, float duration);
    /// From the current alpha to `to` over `duration` seconds.
    Tween& TweenFade(UiObject& target, float to, float duration);
    /// Stops every tween of `target` where it stands, without completions.
    void KillAll(const UiObject& target);
    bool IsTweening(const UiObject& target) const;

    void Step();

private:
    Tween& Add(UiObject& target, Tween::Property property, glm::vec2 from, glm::vec2 to, float duration);

    engine::Engine& engine_;
    int hook_ = 0;
    std::vector<std::shared_ptr<Tween>> tweens_;
};

}  // namespace ui
