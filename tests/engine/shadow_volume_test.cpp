#include <gmock/gmock.h>

#include "engine/camera.h"
#include "engine/scene_object.h"
#include "engine/shadow_volume.h"
#include "engine/view_volume.h"

#include <glm/gtc/matrix_transform.hpp>
#include "engine_fixture.h"

namespace {

using testing_support::EngineTest;

class ShadowVolumeTest : public EngineTest {
protected:
    // The run's camera as the scene places it, behind and above the runner.
    engine::Camera& RunCamera() {
        auto object = engine().CreateObject("MainCamera");
        object->GetTransform().SetLocalPosition({9.06f, -1.16f, 0});
        object->GetTransform().SetLocalEulerAngles({12, -90, 0});
        auto camera = object->AddComponent<engine::Camera>();
        camera->fieldOfView = 60;
        camera->nearPlane = 0.1f;
        camera->farPlane = 200;
        return *camera;
    }
    static bool Inside(const glm::mat4& lightViewProjection, glm::vec3 point) {
        const glm::vec4 clip = lightViewProjection * glm::vec4(point, 1);
        const glm::vec3 ndc = glm::vec3(clip) / clip.w;
        return std::abs(ndc.x) <= 1 && std::abs(ndc.y) <= 1 && std::abs(ndc.z) <= 1;
    }
};

TEST_F(ShadowVolumeTest, TheRunnerIsInsideAtEveryLaneAndJumpHeight) {
    engine::Camera& camera = RunCamera();
    const glm::mat4 volume = engine::FitShadowVolume(camera.ViewMatrix(), camera.ProjectionMatrix(720.0f / 1280.0f), 25,
                                                     {-0.35f, -1.0f, 0.45f}, 2048);
    // Feet on the road at y = -2.4, up to a spring's jump of about 3.3 above it, head 0.55 higher.
    for (float lane : {-0.6f, 0.0f, 0.6f}) {
        for (float lift : {0.0f, 0.8f, 1.6f, 3.3f}) {
            for (float part : {0.0f, 0.55f}) {
                EXPECT_TRUE(Inside(volume, {6.5f, -2.4f + lift + part, lane}))
                    << "lane " << lane << ", lift " << lift << ", height " << part;
            }
        }
    }
    // The road beneath, where the shadow falls, and some way ahead of the runner.
    for (float ahead : {0.0f, -5.0f, -12.0f}) EXPECT_TRUE(Inside(volume, {6.5f + ahead, -2.4f, 0})) << ahead;
}

TEST_F(ShadowVolumeTest, TheVolumeMovesInWholeTexelsAndKeepsItsSize) {
    engine::Camera& camera = RunCamera();
    const glm::vec3 sun{-0.35f, -1.0f, 0.45f};
    const glm::mat4 a = engine::FitShadowVolume(camera.ViewMatrix(), camera.ProjectionMatrix(0.5625f), 25, sun, 1024);
    camera.Object().GetTransform().Translate({0.013f, 0, 0.007f}, engine::Space::World);
    const glm::mat4 b = engine::FitShadowVolume(camera.ViewMatrix(), camera.ProjectionMatrix(0.5625f), 25, sun, 1024);
    EXPECT_FLOAT_EQ(a[0][0], b[0][0]) << "the same size";
    // A point fixed in the world lands on the map at the same place, or whole texels away.
    const glm::vec4 pa = a * glm::vec4(6.5f, -2.4f, 0, 1), pb = b * glm::vec4(6.5f, -2.4f, 0, 1);
    const float texels = (pa.x - pb.x) * 1024 / 2;
    EXPECT_NEAR(texels, std::round(texels), 1e-2);
}

}  // namespace

namespace {

TEST(ViewVolumeTest, LeavesOutOnlySpheresWhollyOutsideTheView) {
    // Looking along +z from the origin (the scene's axes are left-handed), 90 degrees wide,
    // from 1 to 50 units.
    const glm::mat4 view = glm::lookAtLH(glm::vec3(0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
    const glm::mat4 projection = glm::perspectiveLH_NO(glm::radians(90.0f), 1.0f, 1.0f, 50.0f);
    const engine::ViewVolume volume(projection * view);
    const struct {
        glm::vec3 centre;
        float radius;
        bool drawn;
    } cases[] = {
        {{0, 0, 10}, 0.5f, true},    // straight ahead
        {{0, 0, -3}, 1.0f, false},   // behind
        {{0, 0, 0.2f}, 1.0f, true},  // before the near plane, but reaching past it
        {{0, 0, 60}, 5.0f, false},   // beyond the far plane
        {{0, 0, 53}, 5.0f, true},    // reaching back into it
        {{20, 0, 10}, 1.0f, false},  // off to the side (the edge is at x = 10)
        {{10.5f, 0, 10}, 1.0f, true},// across the edge
        {{0, -14, 10}, 2.0f, false}, // below
    };
    for (const auto& c : cases) {
        EXPECT_EQ(volume.Contains(c.centre, c.radius), c.drawn)
            << c.centre.x << " " << c.centre.y << " " << c.centre.z << " r " << c.radius;
    }
}

}  // namespace

// Casters over the road and boxes around them, with the street's sun: a shadow falls down, a
// little to -x and further to +z.
TEST(ShadowReachTest, OnlyBoxesOnTheLightsWayFromACasterCanBeShaded) {
    const glm::vec3 sun = glm::normalize(glm::vec3(-0.35f, -1.0f, 0.45f));
    const glm::vec3 runner{0, 1, 0}, highJump{0, 5, 0.5f};
    struct Case {
        const char* what;
        glm::vec3 caster, low, high;
        bool reached;
    };
    const Case cases[] = {
        {"the road under it", runner, {-5, -0.1f, -2}, {5, 0, 2}, true},
        {"the road where the shadow falls, off to +z", runner, {-1, -0.1f, 0.9f}, {0, 0, 1.5f}, true},
        {"a wall on the +z side, beyond where it meets the ground", runner, {-5, 0, 2.3f}, {5, 4, 6}, false},
        {"the same wall from high enough to reach it", highJump, {-5, 0, 2.3f}, {5, 4, 6}, true},
        {"a wall on the -z side, the sun's side", highJump, {-5, 0, -6}, {5, 4, -0.6f}, false},
        {"a box above it, between it and the sun", runner, {-1, 2, -1}, {1, 3, 1}, false},
        {"a box its sphere touches", runner, {0.4f, 0.6f, -0.2f}, {1, 1.4f, 0.2f}, true},
        {"the road far ahead, away from the light's way", runner, {10, -0.1f, -2}, {20, 0, 2}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::ShadowCanReach(c.caster, 0.5f, sun, c.low, c.high), c.reached) << c.what;
    }
    // Light straight down: only what lies under the sphere's own outline.
    EXPECT_TRUE(engine::ShadowCanReach(runner, 0.5f, {0, -1, 0}, {0.4f, -1, 0.4f}, {2, 0, 2}));
    EXPECT_FALSE(engine::ShadowCanReach(runner, 0.5f, {0, -1, 0}, {0.6f, -1, 0}, {2, 0, 2}));
}
