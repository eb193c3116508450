/*
 * Checks how mesh renderers share materials, what happens when a material or mesh name is bad, and
 * how fog grows with distance. The material tests write small JSON assets into a temporary
 * directory, build objects from them through templates or ask the material library directly, then
 * look at the materials and the error log. The fog test needs no engine and works on a plain
 * settings object.
 */
#include <gmock/gmock.h>

#include "engine/material.h"
#include "engine/render_settings.h"
#include "engine_fixture.h"
#include "temp_dir.h"

namespace {

using engine::Material;
using engine::MeshKind;
using engine::MeshRenderer;
using testing_support::EngineTest;
using testing_support::TempDir;

class MaterialTest : public EngineTest {
protected:
    TempDir assets;
    // The asset root and the MeshRenderer type must be in place before a test instantiates a
    // template that uses them.
    void SetUp() override {
        engine().GetResources().SetRoots({assets.Path()});
        MeshRenderer::Register(engine().GetComponentRegistry());
    }
};

TEST_F(MaterialTest, RenderersNamingOneMaterialShareItAndInlineOnesOwnTheirs) {
    assets.Write("Game/Materials/road.json", R"({"color": [0.5, 0.5, 0.5, 1], "texture": "Game/Tex/road"})");
    assets.Write("Game/Road.json", R"({"children": [
        {"name": "a", "components": [{"type": "MeshRenderer", "mesh": "plane", "material": "Game/Materials/road"}]},
        {"name": "b", "components": [{"type": "MeshRenderer", "mesh": "plane", "material": "Game/Materials/road"}]},
        {"name": "c", "components": [{"type": "MeshRenderer", "mesh": "sphere", "color": [1, 0, 0, 1]}]}]})");
    auto road = engine().GetTemplates().Instantiate("Game/Road");
    ASSERT_TRUE(road);
    auto a = road->FindChild("a")->GetComponent<MeshRenderer>();
    auto b = road->FindChild("b")->GetComponent<MeshRenderer>();
    auto c = road->FindChild("c")->GetComponent<MeshRenderer>();

    // The offset is set through a and read back through b, which works only if both point at one
    // Material and not at copies.
    ASSERT_TRUE(a->SharedMaterial()->SetMainTextureOffset({0.25f, 0}));
    EXPECT_EQ(b->SharedMaterial()->MainTextureOffset(), glm::vec2(0.25f, 0)) << "one material, seen by both";
    EXPECT_EQ(c->mesh, MeshKind::Sphere);
    EXPECT_EQ(c->SharedMaterial()->Color(), glm::vec4(1, 0, 0, 1));
    EXPECT_FALSE(c->SharedMaterial()->HasMainTextureOffset());
    EXPECT_FALSE(c->SharedMaterial()->SetMainTextureOffset({1, 1})) << "no texture, no offset";
    EXPECT_EQ(c->SharedMaterial()->MainTextureOffset(), std::nullopt);
    EXPECT_EQ(log.ErrorCount(), 0u);
}

TEST_F(MaterialTest, AMissingOrMalformedMaterialIsLoggedOnceAndDrawsWhite) {
    assets.Write("Game/Materials/bad.json", R"({"offset": [1, 0]})");  // an offset needs a texture
    auto& library = context().Single<engine::MaterialLibrary>();
    for (const char* path : {"Game/Materials/none", "Game/Materials/bad"}) {
        SCOPED_TRACE(path);
        // Cleared each round, so the count of 1 covers both Gets of this path: the second returns
        // the first one's material and logs nothing more.
        log.Clear();
        auto first = library.Get(path);
        auto again = library.Get(path);
        EXPECT_EQ(first, again);
        EXPECT_EQ(first->Color(), glm::vec4(1));
        EXPECT_EQ(log.ErrorCount(), 1u);
        EXPECT_TRUE(log.HasError({path}));
    }
}

TEST_F(MaterialTest, AnUnknownMeshRejectsTheTemplate) {
    assets.Write("Game/Cone.json", R"({"components": [{"type": "MeshRenderer", "mesh": "cone"}]})");
    EXPECT_FALSE(engine().GetTemplates().Instantiate("Game/Cone"));
    EXPECT_TRUE(log.HasError({"Game/Cone", "mesh"}));
}

TEST(RenderSettingsTest, FogIsLinearBetweenStartAndEndAndAbsentWhenOff) {
    engine::RenderSettings settings;
    settings.fogStart = 10;
    settings.fogEnd = 30;
    EXPECT_EQ(settings.FogAmount(100), 0.0f) << "off by default";
    settings.fog = true;
    // The amount is (distance - start) / (end - start), held to 0..1: at 20 that is (20 - 10) /
    // (30 - 10) = 0.5.
    const std::pair<float, float> cases[] = {{0, 0}, {10, 0}, {20, 0.5f}, {30, 1}, {1000, 1}};
    for (auto [distance, amount] : cases) EXPECT_FLOAT_EQ(settings.FogAmount(distance), amount) << distance;
    // With start and end both 10 that quotient would divide by zero, so the fog becomes a step: 0
    // at 9, 1 from 10 on.
    settings.fogEnd = 10;
    EXPECT_EQ(settings.FogAmount(9), 0.0f);
    EXPECT_EQ(settings.FogAmount(10), 1.0f) << "an empty fog band is a wall of fog";
}

}  // namespace
