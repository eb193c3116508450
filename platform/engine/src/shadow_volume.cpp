/*
 * Fits a directional light's view box around the part of the camera's view up to a given distance,
 * and tests whether the shadow of a sphere can reach a box. The fit wraps that part in a sphere,
 * so its size does not change as the camera turns, and shifts it in whole texels, so that shadow
 * edges do not crawl as the camera moves.
 */
#include "engine/shadow_volume.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

namespace engine {

namespace {

// Depth in clip space of a point `distance` in front of the camera.
float ClipDepthAt(const glm::mat4& projection, float distance) {
    glm::vec4 clip = projection * glm::vec4(0, 0, -distance, 1);
    // A w of zero or less means that the projection looks along +z, so the point is put on that
    // side. The clamp below stops a distance beyond the far plane at that plane.
    if (clip.w <= 0) clip = projection * glm::vec4(0, 0, distance, 1);
    return std::clamp(clip.z / clip.w, -1.0f, 1.0f);
}

}  // namespace

glm::mat4 FitShadowVolume(const glm::mat4& cameraView, const glm::mat4& cameraProjection, float distance,
                          glm::vec3 sunDirection, int texels, float casterReach) {
    const glm::mat4 toWorld = glm::inverse(cameraProjection * cameraView);
    const float farDepth = ClipDepthAt(cameraProjection, distance);
    glm::vec3 corners[8];
    glm::vec3 centre(0);
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the corner: 5 is 101 in binary, which gives x = 1, y = -1 and the far
        // depth.
        const glm::vec4 ndc((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? farDepth : -1.0f, 1.0f);
        const glm::vec4 world = toWorld * ndc;
        corners[i] = glm::vec3(world) / world.w;
        centre += corners[i] / 8.0f;
    }
    float radius = 0;
    for (const auto& corner : corners) radius = std::max(radius, glm::length(corner - centre));
    // Rounded up to a sixteenth, so 10.01 becomes 10.0625.
    radius = std::ceil(radius * 16.0f) / 16.0f;  // steady across small changes of the lens

    const glm::vec3 sun = glm::normalize(sunDirection);
    // lookAt needs an up vector that is not parallel to the view, so a nearly vertical sun takes z
    // instead.
    const glm::vec3 up = std::abs(sun.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 view = glm::lookAt(glm::vec3(0), sun, up);
    // Whole texels: move the centre, as the light sees it, onto the map's grid.
    const float texel = 2.0f * radius / static_cast<float>(std::max(texels, 1));
    glm::vec3 lightCentre = glm::vec3(view * glm::vec4(centre, 1));
    // With radius 16 and 1024 texels a texel is 0.03125 wide, so x = 1.05 snaps to 1.03125.
    lightCentre.x = std::floor(lightCentre.x / texel) * texel;
    lightCentre.y = std::floor(lightCentre.y / texel) * texel;
    // The light looks along -z, hence the negated depths. The near side is drawn back by
    // casterReach to take in casters outside the sphere: z = -50, radius 16 and reach 100 give -66
    // to 66.
    const glm::mat4 projection = glm::ortho(lightCentre.x - radius, lightCentre.x + radius, lightCentre.y - radius,
                                            lightCentre.y + radius, -lightCentre.z - radius - casterReach,
                                            -lightCentre.z + radius);
    return projection * view;
}

// The box is grown squarely, so a sphere that just misses a corner may still get true.
bool ShadowCanReach(glm::vec3 centre, float radius, glm::vec3 sunDirection, glm::vec3 low, glm::vec3 high) {
    // The ray from the centre along the light against the box grown by the radius, slab by slab.
    float enter = 0, leave = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        const float from = low[axis] - radius, to = high[axis] + radius;
        const float start = centre[axis], step = sunDirection[axis];
        if (std::abs(step) < 1e-6f) {
            if (start < from || start > to) return false;
            continue;
        }
        float near = (from - start) / step, far = (to - start) / step;
        if (near > far) std::swap(near, far);
        enter = std::max(enter, near);
        // For a grown slab from 5 to 10 and a start of 0, a step of 0.5 gives 10 to 20. A step of
        // -0.5 gives -20 to -10, so leave falls below enter and the box behind is rejected.
        leave = std::min(leave, far);
        if (enter > leave) return false;
    }
    return true;
}

}  // namespace engine
