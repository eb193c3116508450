#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

/// The sun's view and projection for a shadow map over what a camera sees, out to `distance`
/// along its view: the bounding sphere of that slice of the camera's frustum, seen along
/// `sunDirection` (the way the light travels). The volume reaches `casterReach` further towards
/// the sun, so that something above the view still casts into it. Its size depends only on the
/// camera's lens, and its centre moves in whole texels of a `texels`-wide map, so that shadow
/// edges stand still while the camera moves.
glm::mat4 FitShadowVolume(const glm::mat4& cameraView, const glm::mat4& cameraProjection, float distance,
                          glm::vec3 sunDirection, int texels, float casterReach = 30.0f);

/// Whether the shadow of what lies within the sphere of `centre` and `radius` can fall anywhere
/// in the box from `low` to `high` when the light travels along `sunDirection`: whether the
/// sphere, swept the way the light goes, meets the box. Errs towards true (the box is grown by
/// the radius), never towards false.
bool ShadowCanReach(glm::vec3 centre, float radius, glm::vec3 sunDirection, glm::vec3 low, glm::vec3 high);

}  // namespace engine
