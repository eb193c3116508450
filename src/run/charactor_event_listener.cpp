/*
 * Passes named events on to callbacks through the one helper Relay, and runs an endless timer
 * routine that calls TinyIdle if isShowTinyIdle is set at start. ControlModelQuad looks up its
 * object on creation and switches it on when asked.
 */
#include "run/charactor_event_listener.h"

#include "engine/animator.h"
#include "engine/engine.h"

namespace parkour {

namespace {
constexpr double kTinyIdleSeconds = 10.0;
}

void CharactorEventListener::Relay(const Callback& callback, const char* line) {
    // Calling an empty std::function throws, so the test has to come first.
    if (callback) {
        callback();
    } else if (isDebug) {
        GetEngine().GetLog().Info(line);
    }
}

void CharactorEventListener::OnBegin() { Relay(onBegin, "事件：onBegin 为空！"); }
void CharactorEventListener::OnOver() { Relay(onOver, "事件：onOver 为空！"); }
void CharactorEventListener::OnHit() { Relay(onHit, "事件：OnHit 为空！"); }
void CharactorEventListener::OnHurt() { Relay(onHurt, "事件：onHurtOver 为空！"); }
void CharactorEventListener::OnSkillDispatch() { Relay(onSkillDispatch, "事件：onSkillDispatch 为空！"); }
void CharactorEventListener::OnBuff() { Relay(onBuff, "事件：onBuff 为空！"); }
void CharactorEventListener::OnShifting() { Relay(onShifting, "事件：OnShifting 为空！"); }
void CharactorEventListener::OnDie() { Relay(onDie, "事件：OnDie 为空！"); }
void CharactorEventListener::OnPose() { Relay(onPose, "事件：OnPose 为空！"); }

void CharactorEventListener::ClearAllEvent() {
    onBegin = onOver = onHit = onHurt = onSkillDispatch = onShifting = onBuff = onPose = onDie = nullptr;
}

void CharactorEventListener::OnStart() {
    if (!isShowTinyIdle) return;
    animator = Object().GetComponent<engine::Animator>();
    // The random first delay keeps characters that start together from idling in step. It is drawn
    // from the cosmetic generator, not from the one GameMgr takes run seeds from.
    StartRoutine(IdleLoop(GetEngine().GetCosmeticRandom().Range(1, 20)));
}

engine::Routine CharactorEventListener::IdleLoop(int firstDelay) {
    co_await engine::WaitSeconds{static_cast<double>(firstDelay)};
    // The loop has no exit of its own; with a first delay of 5 s the calls come at about 5, 15 and
    // 25 s.
    while (true) {
        TinyIdle();
        co_await engine::WaitSeconds{kTinyIdleSeconds};
    }
}

void ControlModelQuad::OnCreate() {
    if (!quad && !quadPath.empty()) {
        if (auto* found = Object().FindByPath(quadPath)) quad = found->Shared();
    }
}

void ControlModelQuad::ActiveQuad() {
    if (quad) quad->SetActive(true);
}

}  // namespace parkour
