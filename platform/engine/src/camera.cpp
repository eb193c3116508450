/*
 * Turns a camera's transform and lens fields into view and projection matrices, and uses these to
 * map between screen pixels and world space. Picking and projecting take the screen from the
 * current application context, or a default Screen when there is none. Enabled cameras join the
 * context's CameraRegistry, which finds the main one. Camera and registry point at each other, and
 * whichever goes first clears the link.
 */
#include "engine/camera.h"

#include <algorithm>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "engine/app_context.h"
#include "engine/component_registry.h"
#include "engine/scene_object.h"
#include "engine/screen.h"

namespace engine {

namespace {

Screen ScreenOf() {
    return AppContext::HasCurrent() ? AppContext::Current().Single<Screen>() : Screen{};
}

}  // namespace

void Camera::Register(ComponentRegistry& registry) {
    registry.Register<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearPlane", &Camera::nearPlane)
        .Field("farPlane", &Camera::farPlane)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicHalfHeight", &Camera::orthographicHalfHeight)
        .Field("main", &Camera::main)
        .Field("cullingMask", &Camera::cullingMask);
}

glm::mat4 Camera::ViewMatrix(float blend) const {
    if (blend >= 1.0f) return ViewMatrix();
    const glm::mat4 world = GetTransform().BlendedLocalToWorld(blend);
    // Normalising the columns takes the scale out, so a scaled object does not stretch the view. A
    // column (0, 2, 0) becomes (0, 1, 0).
    const glm::mat3 axes(glm::normalize(glm::vec3(world[0])), glm::normalize(glm::vec3(world[1])),
                         glm::normalize(glm::vec3(world[2])));
    const glm::mat4 pose = glm::translate(glm::mat4(1.0f), glm::vec3(world[3])) * glm::mat4(axes);
    // The flip comes after the inverse, in the camera's own space: a point 5 units ahead at z = 5
    // ends at z = −5, where OpenGL looks.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(pose);
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& transform = GetTransform();
    const glm::mat4 pose =
        glm::translate(glm::mat4(1.0f), transform.Position()) * glm::mat4_cast(transform.Rotation());
    // The scene looks along +z; OpenGL's eye space looks along −z.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(pose);
}

glm::mat4 Camera::ProjectionMatrix() const {
    return ProjectionMatrix(ScreenOf().Aspect());
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    // Planes that meet or cross would make a singular matrix.
    const float nearZ = std::max(nearPlane, 1e-4f);
    // The far plane is kept beyond the corrected near plane: near 5 with far 2 gives a far plane
    // of 5.001.
    const float farZ = std::max(farPlane, nearZ + 1e-3f);
    if (orthographic) {
        const float h = orthographicHalfHeight;
        return glm::ortho(-h * aspect, h * aspect, -h, h, nearZ, farZ);
    }
    // At 0 or 180 degrees the tangent of the half angle would be zero or without bound, and the
    // matrix useless.
    const float fov = std::clamp(fieldOfView, 1e-2f, 179.0f);
    return glm::perspective(glm::radians(fov), aspect, nearZ, farZ);
}

Ray Camera::RayFromScreen(glm::vec2 pixel) const {
    const Screen screen = ScreenOf();
    const glm::vec2 size = screen.Size();
    // Pixels count from the top left with y downwards, while clip space has y upwards. On an 800
    // by 600 screen, pixel (0, 0) becomes (−1, 1) and (400, 300) becomes (0, 0).
    const float x = 2.0f * pixel.x / size.x - 1.0f;
    const float y = 1.0f - 2.0f * pixel.y / size.y;
    const glm::mat4 inverse = glm::inverse(ProjectionMatrix(screen.Aspect()) * ViewMatrix());
    // The pixel is taken back to the world at both ends of the depth range, −1 for near and 1 for
    // far. The ray therefore starts on the near plane, not at the camera's position.
    glm::vec4 nearPoint = inverse * glm::vec4(x, y, -1, 1);
    glm::vec4 farPoint = inverse * glm::vec4(x, y, 1, 1);
    // Undoing a perspective projection leaves w different from 1, so the points are not in world
    // units until divided.
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    return Ray{glm::vec3(nearPoint), glm::normalize(glm::vec3(farPoint - nearPoint))};
}

glm::vec3 Camera::ToScreen(glm::vec3 world) const {
    const Screen screen = ScreenOf();
    const glm::vec2 size = screen.Size();
    const glm::vec4 clip = ProjectionMatrix(screen.Aspect()) * ViewMatrix() * glm::vec4(world, 1);
    // Returned as z so that callers can tell a point behind the camera, whose depth is negative;
    // its x and y still come out as ordinary numbers.
    const float depth = Depth(world);
    // With a perspective lens, w is 0 for points in the plane through the camera, which have no
    // place on the screen; the centre stands for them and avoids a division by zero.
    if (clip.w == 0) return {size.x / 2, size.y / 2, depth};
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return {(ndc.x + 1) / 2 * size.x, (1 - ndc.y) / 2 * size.y, depth};
}

float Camera::Depth(glm::vec3 world) const {
    return glm::dot(world - GetTransform().Position(), GetTransform().Forward());
}

Camera* Camera::Main() {
    if (!AppContext::HasCurrent()) return nullptr;
    return AppContext::Current().Single<CameraRegistry>().Main();
}

void Camera::OnEnable() {
    // A camera of another engine than the current context's stays out of that context's registry.
    if (!AppContext::HasCurrent() || &AppContext::Current().GetEngine() != &GetEngine()) return;
    AppContext::Current().Single<CameraRegistry>().Add(*this);
}

void Camera::OnDisable() {
    if (registry_ != nullptr) registry_->Remove(*this);
}

CameraRegistry::~CameraRegistry() {
    // Cameras may outlive the registry; with the link cleared, their later OnDisable does nothing.
    for (Camera* camera : cameras_) camera->registry_ = nullptr;
}

Camera* CameraRegistry::Main() const {
    // Cameras are kept in the order they were added, so with several marked main the earliest
    // active one wins.
    for (Camera* camera : cameras_) {
        if (camera->main && camera->IsActiveAndEnabled()) return camera;
    }
    return nullptr;
}

void CameraRegistry::Add(Camera& camera) {
    // Adding twice must not leave two entries.
    if (camera.registry_ == this) return;
    camera.registry_ = this;
    cameras_.push_back(&camera);
}

void CameraRegistry::Remove(Camera& camera) {
    std::erase(cameras_, &camera);
    camera.registry_ = nullptr;
}

}  // namespace engine
