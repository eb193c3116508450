#include <gtest/gtest.h>

#include "engine/model_instance.h"
#include "engine/particles.h"
#include "engine/render_report.h"
#include "window_fixture.h"

namespace {

using backend_test::Rgb;

int Brightness(glm::ivec3 rgb) { return rgb.r + rgb.g + rgb.b; }

// The skinned test figure (2 units tall: legs blue, chest orange, head skin-coloured) standing on
// a grey ground, seen from above and in front, under the default sun.
class ModelWindow : public backend_test::WindowTest {
protected:
    std::shared_ptr<engine::SceneObject> figure;

    void SetUp() override {
        WindowTest::SetUp();
        engine().GetResources().SetRoots({assets.Path(), PARKOUR_ASSETS_DIR});
        camera->Object().GetTransform().SetPosition({0, 4, -5});
        camera->Object().GetTransform().SetLocalEulerAngles({32, 0, 0});
        auto ground = Mesh(engine::MeshKind::Plane, {0, 0, 0}, {0.6f, 0.6f, 0.6f, 1});
        ground->GetTransform().SetLocalScale({2, 1, 2});
        assets.Write("Figure.json", R"({"model": "Game/Models/test_figure"})");
        figure = engine().GetTemplates().Instantiate("Figure");
        ASSERT_TRUE(figure);
    }
    glm::ivec2 Pixel(glm::vec3 world) const {
        const glm::vec3 screen = camera->ToScreen(world);
        return {static_cast<int>(screen.x), static_cast<int>(screen.y)};
    }
    glm::ivec3 At(const backend::Pixels& pixels, glm::vec3 world) const {
        const glm::ivec2 p = Pixel(world);
        return Rgb(pixels, p.x, p.y);
    }
};

TEST_F(ModelWindow, ASkinnedModelIsLitAndCastsAShadowOnTheGround) {
    const auto pixels = Frame();
    const glm::ivec3 chest = At(pixels, {0, 1.15f, -0.2f});
    EXPECT_GT(chest.r, chest.b + 60) << "the chest is orange";
    const glm::ivec3 legs = At(pixels, {0, 0.4f, -0.18f});
    EXPECT_GT(legs.b, legs.r + 40) << "the legs are blue";

    // The sun travels along (-0.35, -1, 0.45): the head's shadow falls behind and to the left.
    const glm::vec3 sun = glm::normalize(glm::vec3(-0.35f, -1, 0.45f));
    const glm::vec3 headShadow = glm::vec3(0, 1.6f, 0) + sun * (1.6f / -sun.y);
    const glm::vec3 beside = headShadow + glm::vec3(1.5f, 0, 0);
    EXPECT_LT(Brightness(At(pixels, headShadow)) + 60, Brightness(At(pixels, beside)))
        << "the ground is darker in the figure's shadow than beside it";

    const auto& report = context().Single<engine::RenderReport>();
    EXPECT_EQ(report.skinnedMeshes, 1);
    EXPECT_GT(report.triangles, 100);
    EXPECT_GT(report.shadowMapSize, 0);
}

TEST_F(ModelWindow, MovingAJointMovesTheSkinOnTheGpu) {
    const glm::vec3 headAtRest{0, 1.75f, -0.23f};
    const auto before = Frame();
    const glm::ivec3 head = At(before, headAtRest);
    EXPECT_GT(head.g, head.b + 20) << "skin-coloured head";

    // Chest bent 90 degrees, towards the camera: the head now sticks out in front at chest height.
    auto instance = figure->GetComponent<engine::ModelInstance>();
    auto& chest = instance->FindNode("Chest")->GetTransform();
    const auto headCentre = [&] { return instance->FindNode("Head")->GetTransform().TransformPoint({0, 0.25f, 0}); };
    chest.SetLocalEulerAngles({90, 0, 0});
    if (headCentre().z > 0) chest.SetLocalEulerAngles({-90, 0, 0});
    ASSERT_LT(headCentre().z, -0.5f);
    ASSERT_LT(headCentre().y, 1.2f);
    const auto after = Frame();
    const glm::ivec3 left = At(after, headAtRest);
    EXPECT_FALSE(left.g > left.b + 20) << "nothing of the head is left where it was";
    const glm::ivec3 moved = At(after, headCentre() - glm::vec3(0, 0, 0.2f));
    EXPECT_GT(moved.g, moved.b + 20) << "the head in front of the chest";
}

TEST_F(ModelWindow, ParticlesAreDrawnAsCameraFacingQuadsInOneCallPerKind) {
    for (const char* blend : {"additive", "additive", "alpha"}) {
        auto object = engine().CreateObject("sparks");
        object->GetTransform().SetPosition({1, 1, 0});
        auto emitter = object->AddComponent<engine::ParticleEmitter>();
        emitter->blend = blend;
        emitter->rate = 0;
        emitter->burst = 20;
        emitter->speed = 0.5f;
        emitter->lifetime = 100;
        emitter->colorStart = emitter->colorEnd = {1, 0.2f, 0.9f, 1};
        emitter->sizeStart = emitter->sizeEnd = 0.3f;
    }
    const auto first = Frame();  // the bursts leave in the first frame
    const auto pixels = Frame();
    const auto& report = context().Single<engine::RenderReport>();
    EXPECT_EQ(report.particles, 60);
    EXPECT_EQ(window->GetRenderer().Stats().particleDrawCalls, 2) << "one for the glowing, one for the see-through";
    const glm::ivec3 spark = At(pixels, {1, 1, 0});
    // Magenta, brightened towards white where the glowing ones pile up.
    EXPECT_GT(spark.r, 200);
    EXPECT_GT(spark.b, 200);
    const glm::ivec3 away = At(pixels, {-1.5f, 1, 0});
    EXPECT_LT(away.r, 200) << "no quad far from the emitters";
}

}  // namespace
