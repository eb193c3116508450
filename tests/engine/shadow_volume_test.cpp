#include <gmock/gmock.h>

#include "engine/camera.h"
#include "engine/scene_object.h"
#include "engine/shadow_volume.h"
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
