#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/component.h"

namespace engine {
class Animator;
class SceneObject;
class Transform;
}  // namespace engine

namespace parkour {

/// Relays a character model's animation events (registered methods of these names) to
/// callbacks; an event without a callback is logged when `isDebug` is set.
class CharactorEventListener : public engine::Component {
public:
    using Callback = std::function<void()>;
    Callback onBegin, onOver, onHit, onHurt, onSkillDispatch, onShifting, onBuff, onPose, onDie;
    bool isDebug = false;
    /// Start the idle-variation timer on start.
    bool isShowTinyIdle = false;
    std::shared_ptr<engine::Animator> animator;  ///< found on start when isShowTinyIdle
    std::map<std::string, engine::Transform*> bones;

    void OnBegin();
    void OnOver();
    void OnHit();
    void OnHurt();
    void OnSkillDispatch();
    void OnBuff();
    void OnShifting();
    void OnDie();
    void OnPose();
    void TinyIdle() {}
    void ClearAllEvent();

protected:
    void OnStart() override;

private:
    void Relay(const Callback& callback, const char* line);
    engine::Routine IdleLoop(int firstDelay);
};

/// An animation-event target that switches a quad object on.
class ControlModelQuad : public engine::Component {
public:
    /// The quad; when not set, the child named by quadPath is taken on creation.
    std::shared_ptr<engine::SceneObject> quad;
    std::string quadPath = "quad";

    void ActiveQuad();

protected:
    void OnCreate() override;
};

}  // namespace parkour
