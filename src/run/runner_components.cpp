/*
 * Binds component classes to the names templates use, along with the fields a template may set and
 * the methods it may call by name. Register returns a handle on which Field and Method calls are
 * chained, each pairing a string with a member pointer. It has to run before a template that uses
 * these components is instantiated, as LoadRunScene requires.
 */
#include "run/runner_components.h"

#include "engine/component_registry.h"
#include "run/camera_controller.h"
#include "run/camera_mgr.h"
#include "run/charactor_event_listener.h"
#include "run/coin.h"
#include "run/guai.h"
#include "run/hazard_mark.h"
#include "run/hazards.h"
#include "run/power_ups.h"
#include "run/role.h"
#include "run/uv_animation.h"

namespace parkour {

void RegisterRunnerComponents(engine::ComponentRegistry& registry) {
    // The strings are what templates refer to, so renaming a C++ member leaves templates working
    // only if its string stays the same. The magnet's radius is not offered here; it is fixed at
    // creation. Lanes that a template leaves alone keep Role's defaults of -0.6, 0 and 0.6.
    registry.Register<Role>("Role")
        .Field("speed", &Role::speed)
        .Field("jumpSpeed", &Role::jumpSpeed)
        .Field("radiusGuai", &Role::radiusGuai)
        .Field("leftPos", &Role::leftPos)
        .Field("centerPos", &Role::centerPos)
        .Field("rightPos", &Role::rightPos);
    registry.Register<Coin>("Coin").Field("speed", &Coin::speed);
    // This pick-up and the three after it are registered by name alone, so templates have nothing
    // to tune on them.
    registry.Register<Magnet>("Magnet");
    registry.Register<Invincible>("Invincible");
    registry.Register<Spring>("Spring");
    registry.Register<Accelerate>("Accelerate");
    // The speed lives on the shared base; the registry wants a member of the registered class.
    registry.Register<Car>("Car").Field("speed", static_cast<float Car::*>(&Car::speed));
    // Needs the same cast as Car: a plain &JumpIndicator::speed has the type of a pointer into the
    // base that declares it.
    registry.Register<JumpIndicator>("JumpIndicator")
        .Field("speed", static_cast<float JumpIndicator::*>(&JumpIndicator::speed));
    registry.Register<HazardMark>("HazardMark").Field("mark", &HazardMark::mark);
    // Method exposes StartRun under its name, so that an event can call it without knowing the
    // class.
    registry.Register<Guai>("Guai").Field("speed", &Guai::speed).Method("StartRun", &Guai::StartRun);
    registry.Register<CameraMgr>("CameraMgr")
        .Field("speed", &CameraMgr::speed)
        .Field("cha", &CameraMgr::cha)
        .Field("fxPath", &CameraMgr::fxPath)
        .Field("leftPos", &CameraMgr::leftPos)
        .Field("centerPos", &CameraMgr::centerPos)
        .Field("rightPos", &CameraMgr::rightPos);
    registry.Register<CameraController>("CameraController").Field("speed", &CameraController::speed);
    // The capitals in "Direction" and "Speed" match the members and differ from the lower-case
    // "speed" of other components.
    registry.Register<UVAnimation>("UVAnimation")
        .Field("allowCurve", &UVAnimation::allowCurve)
        .Field("curveX", &UVAnimation::curveX)
        .Field("curveY", &UVAnimation::curveY)
        .Field("Direction", &UVAnimation::Direction)
        .Field("Speed", &UVAnimation::Speed);
    // The two flags are settable data; the remaining entries are event handlers reached by their
    // names.
    registry.Register<CharactorEventListener>("CharactorEventListener")
        .Field("isDebug", &CharactorEventListener::isDebug)
        .Field("isShowTinyIdle", &CharactorEventListener::isShowTinyIdle)
        .Method("OnBegin", &CharactorEventListener::OnBegin)
        .Method("OnOver", &CharactorEventListener::OnOver)
        .Method("OnHit", &CharactorEventListener::OnHit)
        .Method("OnHurt", &CharactorEventListener::OnHurt)
        .Method("OnSkillDispatch", &CharactorEventListener::OnSkillDispatch)
        .Method("OnBuff", &CharactorEventListener::OnBuff)
        .Method("OnShifting", &CharactorEventListener::OnShifting)
        .Method("OnDie", &CharactorEventListener::OnDie)
        .Method("OnPose", &CharactorEventListener::OnPose);
    registry.Register<ControlModelQuad>("ControlModelQuad")
        .Field("quadPath", &ControlModelQuad::quadPath)
        .Method("ActiveQuad", &ControlModelQuad::ActiveQuad);
}

}  // namespace parkour
