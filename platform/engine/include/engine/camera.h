#pragma once

#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/component.h"
#include "engine/ray.h"

namespace engine {

class AppContext;
class CameraRegistry;
class ComponentRegistry;

/// A view into the scene from its object: it looks along the object's forward axis (+z) with
/// its up axis (+y) up, over the whole screen (engine::Screen gives the aspect ratio).
/// Matrices follow OpenGL's clip space: depth −1 at the near plane, +1 at the far plane.
class Camera : public Component {
public:
    /// Vertical, in degrees.
    float fieldOfView = 60.0f;
    /// Distances along the view, in world units.
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
    bool orthographic = false;
    /// Half the height of the view in world units, when orthographic.
    float orthographicHalfHeight = 5.0f;
    /// The camera the game sees through; see Main().
    bool main = false;
    /// The layers (bits of Layers::Bit) whose objects this camera draws; objects shown inside
    /// the UI live on a layer the world camera leaves out.
    std::uint32_t cullingMask = 0xffffffffu;

    glm::mat4 ViewMatrix() const;
    /// The view as drawn between the last two ticks (Transform::BlendedLocalToWorld).
    glm::mat4 ViewMatrix(float blend) const;
    glm::mat4 ProjectionMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;

    /// The ray from the near plane through a screen point (pixels, origin top left, y down).
    Ray RayFromScreen(glm::vec2 pixel) const;
    /// Where a world point appears: x and y in pixels (origin top left, y down), z its depth
    /// in world units in front of the camera (negative: behind it, and x, y mean nothing).
    glm::vec3 ToScreen(glm::vec3 world) const;
    /// ToScreen's z alone, without the projection: world units in front of the camera.
    float Depth(glm::vec3 world) const;

    /// The first active, enabled camera marked main in the current application context, in the
    /// order they were enabled; nullptr when there is none.
    static Camera* Main();

    static void Register(ComponentRegistry& registry);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CameraRegistry;
    CameraRegistry* registry_ = nullptr;  // set while registered
};

/// The enabled cameras of one application context.
class CameraRegistry {
public:
    CameraRegistry() = default;
    ~CameraRegistry();
    CameraRegistry(const CameraRegistry&) = delete;
    CameraRegistry& operator=(const CameraRegistry&) = delete;

    Camera* Main() const;
    const std::vector<Camera*>& Cameras() const { return cameras_; }

private:
    friend class Camera;
    void Add(Camera& camera);
    void Remove(Camera& camera);

    std::vector<Camera*> cameras_;
};

}  // namespace engine
