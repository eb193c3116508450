/*
 * Renders small scenes in a window and reads single pixels back to check models, shadows, simpler
 * versions, skinning and particles. The fixture sets up a camera, a ground and a figure; a test
 * changes the scene, calls Frame, and looks up the pixel where a world position lands on the
 * screen. Colours are compared with wide margins, so lighting may shift somewhat without breaking
 * a test. Counts in the render report confirm what pixels cannot show, such as shared textures and
 * merged draw calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/model_instance.h"
#include "engine/particles.h"
#include "engine/render_report.h"
#include "glb_file.h"
#include "window_fixture.h"

namespace {

using backend_test::Rgb;

// Sums the three channels, so a margin of 60 is about 20 per channel.
int Brightness(glm::ivec3 rgb) { return rgb.r + rgb.g + rgb.b; }

// The skinned test figure (2 units tall: legs blue, chest orange, head skin-coloured) standing on
// a grey ground, seen from above and in front, under the default sun.
class ModelWindow : public backend_test::WindowTest {
protected:
    std::shared_ptr<engine::SceneObject> figure;

    void SetUp() override {
        // The base class goes first: the camera and the asset folder used below belong to it.
        WindowTest::SetUp();
        // Two roots are needed: templates written by the tests lie in the asset folder, while the
        // shipped models are found under the second root.
        engine().GetResources().SetRoots({assets.Path(), PARKOUR_ASSETS_DIR});
        camera->Object().GetTransform().SetPosition({0, 4, -5});
        camera->Object().GetTransform().SetLocalEulerAngles({32, 0, 0});
        auto ground = Mesh(engine::MeshKind::Plane, {0, 0, 0}, {0.6f, 0.6f, 0.6f, 1});
        ground->GetTransform().SetLocalScale({2, 1, 2});
        assets.Write("Figure.json", R"({"model": "Game/Models/test_figure"})");
        figure = engine().GetTemplates().Instantiate("Figure");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // figure without checking it.
        ASSERT_TRUE(figure);
    }
    // Uses the camera as it stands now, so a position has to be looked up with the same camera
    // that took the picture.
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
    // The sampled points lie slightly towards the camera, at negative z, to meet the front surface
    // and not the middle of the body.
    const glm::ivec3 chest = At(pixels, {0, 1.15f, -0.2f});
    EXPECT_GT(chest.r, chest.b + 60) << "the chest is orange";
    const glm::ivec3 legs = At(pixels, {0, 0.4f, -0.18f});
    EXPECT_GT(legs.b, legs.r + 40) << "the legs are blue";

    // The sun travels along (-0.35, -1, 0.45): the head's shadow falls behind and to the left.
    const glm::vec3 sun = glm::normalize(glm::vec3(-0.35f, -1, 0.45f));
    // Follows the sun until the height is used up; dividing by -sun.y cancels the normalising.
    // From (0, 1.6, 0) this reaches (-0.56, 0, 0.72).
    const glm::vec3 headShadow = glm::vec3(0, 1.6f, 0) + sun * (1.6f / -sun.y);
    // Only x differs, so both points are on the same ground and the comparison does not depend on
    // its absolute brightness.
    const glm::vec3 beside = headShadow + glm::vec3(1.5f, 0, 0);
    EXPECT_LT(Brightness(At(pixels, headShadow)) + 60, Brightness(At(pixels, beside)))
        << "the ground is darker in the figure's shadow than beside it";

    const auto& report = context().Single<engine::RenderReport>();
    EXPECT_EQ(report.skinnedMeshes, 1);
    EXPECT_GT(report.triangles, 100);
    EXPECT_GT(report.shadowMapSize, 0);
}

TEST_F(ModelWindow, SolidPrimitivesCastTheSunsShadowUnlessTheyAreToldNot) {
    // A small cube floating beside the figure; its shadow on the ground lies along the sun.
    const glm::vec3 sun = glm::normalize(glm::vec3(-0.35f, -1, 0.45f));
    const glm::vec3 cubeAt{1.4f, 0.8f, -0.6f};
    // From a height of 0.8 the shadow lands at (1.12, 0, -0.24), clear of the spot straight below
    // the cube.
    const glm::vec3 shadow = cubeAt + sun * (cubeAt.y / -sun.y);
    const glm::vec3 beside = shadow + glm::vec3(0.9f, 0, -0.4f);
    struct Case {
        engine::MeshKind mesh;
        bool castShadows;
        bool shadowed;
    };
    for (const Case c : {Case{engine::MeshKind::Cube, true, true}, Case{engine::MeshKind::Sphere, true, true},
                         Case{engine::MeshKind::Cube, false, false}}) {
        auto caster = Mesh(c.mesh, cubeAt, {0.9f, 0.9f, 0.9f, 1}, 0.5f);
        caster->GetComponent<engine::MeshRenderer>()->castShadows = c.castShadows;
        const auto pixels = Frame();
        const int inShadow = Brightness(At(pixels, shadow)), aside = Brightness(At(pixels, beside));
        if (c.shadowed) {
            EXPECT_LT(inShadow + 60, aside) << engine::MeshKindName(c.mesh) << ": the ground is darker under it";
        } else {
            // Without a shadow the two spots should match within a small tolerance, which also
            // shows that the caster does not hide the sampled ground.
            EXPECT_NEAR(inShadow, aside, 20) << "told not to cast, it leaves the ground as it is";
        }
        caster->Destroy();
        // A frame is run after the removal so that the next case starts without this caster or its
        // shadow.
        engine().RunFrame();
    }
}

// A square glowing red, with simpler versions glowing green (level 1) and blue (level 2);
// `level1Below` > 0 gives level 1 a share of the view's height of its own.
std::string SquareWithSimplerVersions(float level1Below = 0) {
    using nlohmann::json;
    // Four corners of three floats take 48 bytes and six 16-bit indices take 12. The buffer, view
    // and accessor sizes below repeat these numbers and must change with them.
    const std::string positions = testing_support::FloatBytes({-0.5f, 0, 0, 0.5f, 0, 0, 0.5f, 1, 0, -0.5f, 1, 0});
    // Two triangles that share the diagonal from corner 0 to corner 2.
    const std::uint16_t corners[6] = {0, 1, 2, 0, 2, 3};
    const std::string indices(reinterpret_cast<const char*>(corners), sizeof corners);
    json document = {{"asset", {{"version", "2.0"}}},
                     {"buffers", {{{"byteLength", 60}}}},
                     {"bufferViews", {{{"buffer", 0}, {"byteLength", 48}}, {{"buffer", 0}, {"byteOffset", 48}, {"byteLength", 12}}}},
                     {"accessors", {{{"bufferView", 0}, {"componentType", 5126}, {"count", 4}, {"type", "VEC3"},
                                     {"min", {-0.5, 0, 0}}, {"max", {0.5, 1, 0}}},
                                    {{"bufferView", 1}, {"componentType", 5123}, {"count", 6}, {"type", "SCALAR"}}}},
                     {"scenes", {{{"nodes", {0, 1, 2}}}}}};
    const char* names[] = {"Square", "Square_lod1", "Square_lod2"};
    for (int level = 0; level < 3; ++level) {
        // The level doubles as the index of the lit channel, so level 1 gives {0, 1, 0}. With a
        // black base colour, the pixel's colour tells which version was drawn.
        json glow = {0, 0, 0};
        glow[level] = 1;
        document["materials"].push_back({{"pbrMetallicRoughness", {{"baseColorFactor", {0, 0, 0, 1}}}},
                                         {"emissiveFactor", glow}, {"doubleSided", true}});
        document["meshes"].push_back(
            {{"name", names[level]}, {"primitives", {{{"attributes", {{"POSITION", 0}}}, {"indices", 1}, {"material", level}}}}});
        // Nodes are added in level order, so a node, its mesh and its material share one index,
        // which the scene's node list and the line below rely on.
        document["nodes"].push_back({{"name", names[level]}, {"mesh", level}});
    }
    // Left out when zero, so that level 1 falls back to the standard share.
    if (level1Below > 0) document["nodes"][1]["extras"] = {{"shownBelow", level1Below}};
    return testing_support::MakeGlb(document, positions + indices);
}

TEST_F(ModelWindow, AModelSeenSmallIsDrawnAsItsSimplerVersions) {
    // The figure would otherwise stand in the camera's line of sight.
    figure->Destroy();
    assets.Write("Game/Models/square.glb", SquareWithSimplerVersions());
    assets.Write("Square.json", R"({"model": "Game/Models/square"})");
    assets.Write("Game/Models/big_square.glb", SquareWithSimplerVersions(0.5f));
    assets.Write("BigSquare.json", R"({"model": "Game/Models/big_square"})");
    // Straight along the level view, over the ground, at distances where the square's bounding
    // sphere spans these shares of the view's height.
    camera->Object().GetTransform().SetLocalEulerAngles({0, 0, 0});
    const glm::vec3 eye = camera->Object().GetTransform().Position();
    const glm::vec3 ahead = camera->Object().GetTransform().Forward();
    // Half the diagonal of a square with sides of 1, about 0.707.
    const float radius = std::sqrt(2.0f) / 2;
    // A sphere's share of the view's height is radius * cotangent / distance. For a 60 degree view
    // the cotangent is about 1.732, so a share of 0.5 puts the square about 2.45 units away.
    const float cotangent = 1.0f / std::tan(glm::radians(camera->fieldOfView) / 2);
    struct Case {
        const char* model;
        float seen;
        int channel;  // 0 red, 1 green, 2 blue
    };
    // Shares of 0.9 and 1.1 times a limit test just below and just above it without fixing the
    // limit's value here.
    const Case cases[] = {
        {"Square", 0.3f, 0},
        {"Square", 0.9f * engine::kSimplerBelow[0], 1},
        {"Square", 1.1f * engine::kSimplerBelow[1], 1},
        {"Square", 0.9f * engine::kSimplerBelow[1], 2},
        // Its level 1 drawn below half the view's height; level 2 at the standard share.
        {"BigSquare", 0.6f, 0},
        {"BigSquare", 0.4f, 1},
        {"BigSquare", 0.9f * engine::kSimplerBelow[1], 2},
    };
    for (const Case& c : cases) {
        auto square = engine().GetTemplates().Instantiate(c.model);
        ASSERT_TRUE(square);
        const glm::vec3 centre = eye + ahead * (radius * cotangent / c.seen);
        // The square's origin is the middle of its bottom edge, so it is lowered by half its
        // height to put its centre on the camera's axis.
        square->GetTransform().SetPosition(centre - glm::vec3(0, 0.5f, 0));
        const glm::ivec3 colour = At(Frame(), centre);
        EXPECT_GT(colour[c.channel], 150) << c.model << " seen at " << c.seen << " of the height: " << colour.r << " "
                                          << colour.g << " " << colour.b;
        // The remainder picks the other two channels: for blue, 3 % 3 = 0 and 4 % 3 = 1. Both must
        // stay dark, so two versions drawn together would fail.
        EXPECT_LT(colour[(c.channel + 1) % 3] + colour[(c.channel + 2) % 3], 80) << c.model << " seen at " << c.seen;
        square->Destroy();
        engine().RunFrame();
    }
}

TEST_F(ModelWindow, MovingAJointMovesTheSkinOnTheGpu) {
    const glm::vec3 headAtRest{0, 1.75f, -0.23f};
    const auto before = Frame();
    const glm::ivec3 head = At(before, headAtRest);
    EXPECT_GT(head.g, head.b + 20) << "skin-coloured head";

    // Chest bent 90 degrees, towards the camera: the head now sticks out in front at chest height.
    auto instance = figure->GetComponent<engine::ModelInstance>();
    auto& chest = instance->FindNode("Chest")->GetTransform();
    // Computed anew at each call, because the head hangs below the chest in the hierarchy and
    // moves with it.
    const auto headCentre = [&] { return instance->FindNode("Head")->GetTransform().TransformPoint({0, 0.25f, 0}); };
    chest.SetLocalEulerAngles({90, 0, 0});
    // Which sign bends the figure forwards depends on the joint's own axes. The camera is on the
    // negative z side, so if the head went to positive z, the opposite angle is used.
    if (headCentre().z > 0) chest.SetLocalEulerAngles({-90, 0, 0});
    // Confirms the pose on the joints first, so a later pixel failure points at the drawn skin and
    // not at the bend.
    ASSERT_LT(headCentre().z, -0.5f);
    ASSERT_LT(headCentre().y, 1.2f);
    const auto after = Frame();
    const glm::ivec3 left = At(after, headAtRest);
    EXPECT_FALSE(left.g > left.b + 20) << "nothing of the head is left where it was";
    // The head's centre is inside the mesh; 0.2 towards the camera is near the surface that is
    // seen.
    const glm::ivec3 moved = At(after, headCentre() - glm::vec3(0, 0, 0.2f));
    EXPECT_GT(moved.g, moved.b + 20) << "the head in front of the chest";
}

TEST_F(ModelWindow, ParticlesAreDrawnAsCameraFacingQuadsInOneCallPerKind) {
    // Two emitters share a blend and one differs, so drawing per emitter would take three calls
    // instead of two.
    for (const char* blend : {"additive", "additive", "alpha"}) {
        auto object = engine().CreateObject("sparks");
        object->GetTransform().SetPosition({1, 1, 0});
        auto emitter = object->AddComponent<engine::ParticleEmitter>();
        emitter->blend = blend;
        // With no steady rate, a burst of 20 and a lifetime far beyond two frames, the total is
        // exactly 3 * 20 = 60.
        emitter->rate = 0;
        emitter->burst = 20;
        emitter->speed = 0.5f;
        emitter->lifetime = 100;
        // Equal start and end values keep colour and size independent of a particle's age.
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

TEST_F(ModelWindow, ModelsThatEmbedTheSamePictureShareOneTexture) {
    figure->Destroy();
    // Two buildings of the street's kit carry the same facade picture; the road has its own.
    for (const auto& [name, x] : {std::pair{"street_building_shop1", -6.0f}, std::pair{"street_building_house1", 6.0f},
                                  std::pair{"street_road", 0.0f}}) {
        // The raw string stops after the folder, and the name and closing characters are added,
        // giving {"model": "Game/Models/street_road"} for the road.
        assets.Write(std::string(name) + ".json", std::string(R"({"model": "Game/Models/)") + name + "\"}");
        auto object = engine().GetTemplates().Instantiate(name);
        ASSERT_TRUE(object) << name;
        // Spread out sideways and ahead of the camera, so that all three models are in view and
        // their pictures are needed.
        object->GetTransform().SetPosition({x, 0, 20});
    }
    camera->Object().GetTransform().SetLocalEulerAngles({0, 0, 0});
    // The picture itself is not used; the frame is drawn so that the report is filled in.
    Frame();
    EXPECT_EQ(context().Single<engine::RenderReport>().textures, 2) << "one facade picture and one pavement";
}
