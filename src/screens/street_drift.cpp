/*
 * Moves the main camera along a slow path and puts it back afterwards. Begin records the camera's
 * pose, each late update adds the frame's time and sets the pose from that record plus
 * At(seconds_), and End restores the record. Only time is summed, so rounding does not build up in
 * the pose.
 */
#include "screens/street_drift.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/scene_object.h"

namespace parkour {

std::shared_ptr<StreetDrift> StreetDrift::OfMainCamera() {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return nullptr;
    auto& object = camera->Object();
    if (auto drift = object.GetComponent<StreetDrift>()) return drift;
    return object.AddComponent<StreetDrift>();
}

void StreetDrift::Begin() {
    // A second Begin must not record the drifted pose as the place to return to.
    if (drifting_) return;
    auto& transform = GetTransform();
    restPosition_ = transform.Position();
    restRotation_ = transform.Rotation();
    seconds_ = 0;
    drifting_ = true;
}

void StreetDrift::End() {
    if (!drifting_) return;
    drifting_ = false;
    auto& transform = GetTransform();
    transform.SetPosition(restPosition_);
    transform.SetRotation(restRotation_);
}

StreetDrift::Pose StreetDrift::At(double seconds) const {
    const double turn = 2 * glm::pi<double>() * seconds / std::max(period, 1.0f);
    // Along the road and back once a period; sideways and the sway on periods of their own, so
    // that the path does not close on itself too soon.
    const auto wave = [&](double rate) { return static_cast<float>(std::sin(turn * rate)); };
    // With a period of 26 s this is 0 at the start, 1 at 13 s and 0 again at 26 s.
    const float forward = (1 - static_cast<float>(std::cos(turn))) / 2;  // 0 at the start, no jump
    return {lift + glm::vec3(-along * forward, 0.1f * wave(1.7), sideways * wave(0.77)), sway * wave(0.61), tilt};
}

void StreetDrift::OnLateUpdate() {
    if (!drifting_) return;
    seconds_ += GetEngine().GetClock().DeltaTime();
    const Pose pose = At(seconds_);
    const glm::quat yaw = glm::angleAxis(glm::radians(pose.yaw), glm::vec3(0, 1, 0));
    const glm::quat pitch = glm::angleAxis(glm::radians(pose.pitch), glm::vec3(1, 0, 0));
    auto& transform = GetTransform();
    transform.SetPosition(restPosition_ + pose.offset);
    // The yaw on the left turns about the world's up, the pitch on the right about the camera's
    // own axis.
    transform.SetRotation(yaw * restRotation_ * pitch);
}

}  // namespace parkour
