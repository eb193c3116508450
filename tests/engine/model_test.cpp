/*
 * Tests the way from the bytes of a binary glTF file to objects in the scene. The first tests call
 * the reader, the clip sampler and the pose blending directly, on the bundled figure or on a
 * one-triangle model that a test damages in one chosen place. The later ones go through
 * ModelLibrary and the templates, and check node objects, reading ahead and the error log. Two
 * kinds of failure are kept apart throughout: a broken part costs a problem line and the rest of
 * the model stays, while a file that is no model is refused with a single error.
 */
#include <gmock/gmock.h>

#include <glm/gtc/matrix_transform.hpp>
#include <set>

#include "engine/model.h"
#include "engine/model_instance.h"
#include "engine/model_library.h"
#include "engine/model_pose.h"
#include "engine_fixture.h"
#include "glb_file.h"
#include "temp_dir.h"

namespace {

using engine::Model;
using engine::ModelDetail;
using nlohmann::json;
using testing::HasSubstr;
using testing_support::EngineTest;
using testing_support::TempDir;

const std::filesystem::path kFigure = std::filesystem::path(PARKOUR_ASSETS_DIR) / "Game/Models/test_figure.glb";

// For bytes the reader must accept. Parts it leaves out do not fail the read; they come back in
// problems, if the caller asks for them. The check is an EXPECT because gtest's ASSERT can only be
// used in functions returning void, so after a failure the caller still gets whatever model was
// filled in.
Model Read(const std::string& bytes, ModelDetail detail, std::vector<std::string>* problems = nullptr) {
    Model model;
    std::string error;
    std::vector<std::string> found;
    EXPECT_TRUE(engine::ReadModel(bytes, detail, model, error, found)) << error;
    if (problems != nullptr) *problems = found;
    return model;
}

// Compares element by element with a tolerance, since matrices built by different routes differ in
// the last digits. glm stores columns first, so [c][r] is column, then row.
void ExpectNear(const glm::mat4& actual, const glm::mat4& expected, const std::string& what) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(actual[c][r], expected[c][r], 1e-4) << what << " [" << c << "][" << r << "]";
    }
}

TEST(ModelReaderTest, TheSkinnedFigureHasItsTreeMeshSkinMaterialAndClips) {
    const Model model = Read(testing_support::ReadWholeFile(kFigure), ModelDetail::Full);
    const int hips = model.FindNode("Hips"), chest = model.FindNode("Chest"), head = model.FindNode("Head");
    const int body = model.FindNode("Body"), figure = model.FindNode("Figure");
    ASSERT_GE(hips, 0);
    ASSERT_GE(head, 0);
    EXPECT_EQ(model.roots, std::vector<int>{figure});
    EXPECT_EQ(model.nodes[head].parent, chest);
    EXPECT_EQ(model.nodes[chest].parent, hips);
    EXPECT_EQ(model.nodes[body].parent, figure);

    ASSERT_GE(model.nodes[body].mesh, 0);
    const auto& primitive = model.meshes[model.nodes[body].mesh].primitives.at(0);
    EXPECT_TRUE(primitive.skinned);
    EXPECT_EQ(primitive.indices.size() % 3, 0u);
    // Tuples, because std::set needs an ordering and glm's vectors have none.
    std::set<std::tuple<float, float, float>> colours;
    for (const auto& v : primitive.vertices) {
        colours.insert({v.color.r, v.color.g, v.color.b});
        EXPECT_NEAR(v.weights.x + v.weights.y + v.weights.z + v.weights.w, 1.0f, 1e-5);
        // A vertex's joint numbers index the skin's own list of three joints, not the model's
        // nodes, so they must stay below 3.
        EXPECT_LT(v.joints.x, 3);
    }
    EXPECT_EQ(colours.size(), 3u) << "legs, chest and head each in a colour of their own";

    ASSERT_EQ(model.skins.size(), 1u);
    // The order counts as well as the content: joint number 2 in a vertex means the third entry,
    // Head.
    EXPECT_EQ(model.skins[0].joints, (std::vector<int>{hips, chest, head}));
    EXPECT_EQ(model.nodes[body].skin, 0);
    ASSERT_EQ(model.materials.size(), 1u);
    EXPECT_TRUE(model.materials[0].doubleSided);
    EXPECT_EQ(model.materials[0].alphaMode, engine::AlphaMode::Opaque);

    ASSERT_TRUE(model.FindClip("run") && model.FindClip("jump"));
    EXPECT_FLOAT_EQ(model.FindClip("run")->duration, 1.0f);
    EXPECT_FLOAT_EQ(model.FindClip("jump")->duration, 0.5f);
    EXPECT_EQ(model.FindClip("jump")->channels.at(0).interpolation, engine::Interpolation::Step);
    EXPECT_EQ(model.FindClip("run")->channels.at(0).interpolation, engine::Interpolation::Linear);

    // A column 0.6 wide, 0.45 deep at the head, from the ground to about 2 up.
    EXPECT_NEAR(model.boundsMin.x, -0.3f, 1e-3);
    EXPECT_NEAR(model.boundsMax.x, 0.3f, 1e-3);
    EXPECT_NEAR(model.boundsMin.y, 0.0f, 1e-3);
    EXPECT_NEAR(model.boundsMax.y, 1.975f, 1e-3);
    EXPECT_NEAR(model.boundsMax.z, 0.225f, 1e-3);
}

// Reads the same bytes at both levels of detail. Bounds and clip durations must agree although the
// outline holds no vertices or channels to work them out from afterwards, so the reader has to set
// them while reading.
TEST(ModelReaderTest, AnOutlineKeepsTreeBoundsAndClipLengthsButNoVerticesOrKeys) {
    const std::string bytes = testing_support::ReadWholeFile(kFigure);
    const Model full = Read(bytes, ModelDetail::Full);
    const Model outline = Read(bytes, ModelDetail::Outline);
    EXPECT_EQ(outline.nodes.size(), full.nodes.size());
    EXPECT_EQ(outline.boundsMin, full.boundsMin);
    EXPECT_EQ(outline.boundsMax, full.boundsMax);
    EXPECT_FLOAT_EQ(outline.FindClip("run")->duration, 1.0f);
    EXPECT_TRUE(outline.FindClip("run")->channels.empty());
    EXPECT_TRUE(outline.meshes.at(0).primitives.at(0).vertices.empty());
}

// The figure's clips: "run" turns Chest about x by 0 -> 90 -> 0 degrees and lifts Hips 0 -> 0.2 -> 0
// at 0, 0.5 and 1 s; "jump" holds Hips at 0 and steps it to 0.5 up at 0.25 s.
TEST(ModelPoseTest, JointsSampledAtGivenTimesMatchTheAuthoredKeys) {
    const Model model = Read(testing_support::ReadWholeFile(kFigure), ModelDetail::Full);
    const int hips = model.FindNode("Hips"), chest = model.FindNode("Chest"), head = model.FindNode("Head");
    // The expected matrices are put together by hand from a turn about x and a lift along y,
    // independent of the pose code under test.
    const auto rx = [](float degrees) { return glm::rotate(glm::mat4(1), glm::radians(degrees), glm::vec3(1, 0, 0)); };
    const auto up = [](float y) { return glm::translate(glm::mat4(1), glm::vec3(0, y, 0)); };
    struct Case {
        const char* clip;
        float time;
        float chestDegrees;
        float hipsLift;
    };
    const Case cases[] = {
        {"run", 0.0f, 0, 0},      {"run", 0.25f, 45, 0.1f}, {"run", 0.5f, 90, 0.2f}, {"run", 0.75f, 45, 0.1f},
        {"run", 1.0f, 0, 0},      {"run", 3.0f, 0, 0},  // past the last key: held there
        {"jump", 0.2f, 0, 0},     {"jump", 0.25f, 0, 0.5f}, {"jump", 0.4f, 0, 0.5f},  // step: no in-between
    };
    std::vector<engine::NodePose> pose;
    for (const auto& c : cases) {
        const std::string what = std::string(c.clip) + " at " + std::to_string(c.time);
        // Each case starts again from the rest pose, which supplies what a clip does not animate,
        // such as Chest's height under jump. Without it a case could inherit values from the one
        // before.
        engine::RestPose(model, pose);
        engine::SampleClip(*model.FindClip(c.clip), c.time, pose);
        const glm::mat4 hipsLocal = up(c.hipsLift);
        // At rest Chest sits 0.8 above Hips and Head 0.7 above Chest. The lift stands left of the
        // turn, so Chest turns in place and carries Head round with it.
        const glm::mat4 chestLocal = up(0.8f) * rx(c.chestDegrees);
        ExpectNear(pose[hips].Matrix(), hipsLocal, what + ": Hips");
        ExpectNear(pose[chest].Matrix(), chestLocal, what + ": Chest");
        // Multiplying the local matrices from the parent down gives Head's place in the figure,
        // which catches an error in any of the three nodes or in their order.
        ExpectNear(pose[hips].Matrix() * pose[chest].Matrix() * pose[head].Matrix(), hipsLocal * chestLocal * up(0.7f),
                   what + ": Head in the figure");
    }
}

TEST(ModelPoseTest, BlendingTakesTheShorterWayRound) {
    // As quaternions these two use half angles of 85 and -85 degrees, so their dot product is
    // cos(170 degrees), about -0.98. The negative sign means that one of them has to be negated
    // before blending, or the result goes the long way round through 0. The final check takes the
    // absolute dot product, as q and -q are the same rotation.
    const engine::NodePose a{{0, 0, 0}, glm::angleAxis(glm::radians(170.0f), glm::vec3(0, 1, 0)), {1, 1, 1}};
    const engine::NodePose b{{2, 0, 0}, glm::angleAxis(glm::radians(-170.0f), glm::vec3(0, 1, 0)), {3, 3, 3}};
    const engine::NodePose half = engine::BlendPose(a, b, 0.5f);
    EXPECT_NEAR(half.translation.x, 1.0f, 1e-5);
    EXPECT_NEAR(half.scale.y, 2.0f, 1e-5);
    // Half-way between 170 and -170 degrees the short way is 180, not 0.
    EXPECT_NEAR(std::abs(glm::dot(half.rotation, glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)))), 1.0f, 1e-4);
}

// A one-triangle model, with a broken part chosen by the test.
json Triangle() {
    // The numbers depend on each other: 3 vertices of 3 floats of 4 bytes make the 36 bytes of
    // both the buffer and its view, and 5126 is glTF's code for a 32-bit float. Accessor 0, mesh 0
    // and node 0 are taken, so whatever a test appends starts at 1.
    return json{{"asset", {{"version", "2.0"}}},
                {"buffers", {{{"byteLength", 36}}}},
                {"bufferViews", {{{"buffer", 0}, {"byteLength", 36}}}},
                {"accessors", {{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"},
                                {"min", {0, 0, 0}}, {"max", {1, 1, 0}}}}},
                {"meshes", {{{"name", "tri"}, {"primitives", {{{"attributes", {{"POSITION", 0}}}}}}}}},
                {"nodes", {{{"name", "root"}, {"mesh", 0}}}},
                {"scenes", {{{"nodes", {0}}}}}};
}
// The corners (0,0,0), (1,0,0) and (0,1,0), which agree with the min and max that Triangle()
// declares.
const std::string kTriangle = testing_support::FloatBytes({0, 0, 0, 1, 0, 0, 0, 1, 0});

// Each document holds the good triangle and one fault. The reader must name the fault in exactly
// one line and still deliver the triangle.
TEST(ModelReaderTest, ABrokenPartIsLeftOutWithALineAndTheRestKept) {
    json tooManyJoints = Triangle();
    json joints = json::array();
    // The new nodes go in behind the root, which is node 0, so joint i is node i and the joint
    // list itself is valid; just its length is too much.
    for (int i = 1; i <= 65; ++i) {
        json joint = json::object();
        joint["name"] = std::to_string(i);
        tooManyJoints["nodes"].push_back(joint);
        joints.push_back(i);
    }
    tooManyJoints["nodes"][0]["skin"] = 0;
    tooManyJoints["skins"] = {{{"name", "big"}, {"joints", joints}}};

    json outsideBuffer = Triangle();
    // 1000 vectors of 12 bytes would need 12000 bytes, and the view has 36.
    outsideBuffer["accessors"].push_back({{"bufferView", 0}, {"componentType", 5126}, {"count", 1000}, {"type", "VEC3"}});
    outsideBuffer["meshes"].push_back({{"name", "huge"}, {"primitives", {{{"attributes", {{"POSITION", 1}}}}}}});
    outsideBuffer["nodes"].push_back({{"name", "second"}, {"mesh", 1}});

    json noNode = Triangle();
    // One float as the clip's single key time, which fits the buffer, so the channel's target is
    // what gets reported: there is no node 9, only node 0.
    noNode["accessors"].push_back({{"bufferView", 0}, {"componentType", 5126}, {"count", 1}, {"type", "SCALAR"}});
    noNode["animations"] = json::parse(R"([{"name": "wave", "samplers": [{"input": 1, "output": 0}],
        "channels": [{"sampler": 0, "target": {"node": 9, "path": "translation"}}]}])");

    json signedJoints = Triangle();
    // 5120 is glTF's code for a signed byte. Three vectors of four bytes take 12 of the 36, so the
    // accessor lies within its buffer and is refused for its type alone.
    signedJoints["accessors"].push_back({{"bufferView", 0}, {"componentType", 5120}, {"count", 3}, {"type", "VEC4"}});
    signedJoints["meshes"].push_back(json::parse(R"({"name": "limb", "primitives": [
        {"attributes": {"POSITION": 0, "JOINTS_0": 1, "WEIGHTS_0": 1}}]})"));
    signedJoints["nodes"].push_back({{"name", "limb"}, {"mesh", 1}});

    struct Case {
        const char* name;
        json document;
        const char* problem;
    };
    const Case cases[] = {
        {"a skin past the joint limit", tooManyJoints, "skin 'big' has 65 joints"},
        {"an accessor past its buffer", outsideBuffer, "mesh 'huge' part 0 accessor 1 lies outside its buffer"},
        {"a channel aimed at no node", noNode, "clip 'wave' channel 0 aims at no node"},
        {"joints that may be negative", signedJoints, "mesh 'limb' part 0 JOINTS_0 is not unsigned"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> problems;
        const Model model = Read(testing_support::MakeGlb(c.document, kTriangle), ModelDetail::Full, &problems);
        // Must stop the test on failure, because problems[0] is read next.
        ASSERT_EQ(problems.size(), 1u) << c.name;
        EXPECT_THAT(problems[0], HasSubstr(c.problem)) << c.name;
        // Matters for the first case, where node 0 was given the oversized skin: the node has to
        // lose it, not point at a skin that was left out. The other documents have no skin.
        EXPECT_EQ(model.nodes[0].skin, -1) << c.name;
        EXPECT_EQ(model.meshes.at(0).primitives.at(0).vertices.size(), 3u) << c.name << ": the good mesh stays";
    }
}

TEST(ModelReaderTest, NodesNamedAfterASiblingsMeshWithALevelBecomeItsSimplerVersionsAndLeaveTheTree) {
    // The triangle is mesh 0, so these become meshes 1 to 6 in this order: far 1, farther 2, stray
    // 3, odd 4, body 5, bodyFar 6.
    json document = Triangle();
    for (const char* name : {"far", "farther", "stray", "odd", "body", "bodyFar"}) {
        document["meshes"].push_back({{"name", name}, {"primitives", {{{"attributes", {{"POSITION", 0}}}}}}});
    }
    // These become nodes 1 to 8. Level 2 comes before level 1 on purpose, as the level in the name
    // must decide the order and not the place in the file. "hinge_lodge" contains "_lod" without a
    // number behind it and has to remain an ordinary node. Nodes 7 and 8 are children of "rig", so
    // they are not listed in the scene.
    const json nodes = json::parse(R"([
        {"name": "root_lod2", "mesh": 2}, {"name": "root_lod1", "mesh": 1, "extras": {"shownBelow": 0.4}},
        {"name": "stray_lod1", "mesh": 3}, {"name": "root_lod3", "mesh": 4}, {"name": "hinge_lodge"},
        {"name": "rig", "children": [7, 8]}, {"name": "body", "mesh": 5},
        {"name": "body_lod1", "mesh": 6, "extras": {"shownBelow": 1.5}}])");
    for (const auto& node : nodes) document["nodes"].push_back(node);
    document["scenes"][0]["nodes"] = {0, 1, 2, 3, 4, 5, 6};

    std::vector<std::string> problems;
    const Model model = Read(testing_support::MakeGlb(document, kTriangle), ModelDetail::Full, &problems);
    // Slot 0 holds level 1 and slot 1 level 2, so root gets meshes 1 and 2. For body, which has no
    // level 2, that slot stays -1.
    EXPECT_EQ(model.meshes.at(0).simpler, (std::vector<int>{1, 2}));
    EXPECT_EQ(model.meshes.at(5).simpler, (std::vector<int>{6, -1})) << "a level under a parent, as a skin's are";
    // Level 1 brings its own 0.4 in its extras; level 2 has none and takes the standard value for
    // its slot.
    EXPECT_EQ(model.meshes.at(0).shownBelow, (std::vector<float>{0.4f, engine::kSimplerBelow[1]})) << "a share of its own";
    EXPECT_EQ(model.meshes.at(5).shownBelow, (std::vector<float>{engine::kSimplerBelow[0], engine::kSimplerBelow[1]}))
        << "more than the whole view's height is no share: the standard one stays";
    std::vector<std::string> roots;
    // Compared by name. The level nodes are gone from the roots, and so are the two that were
    // reported as problems, stray_lod1 and root_lod3.
    for (int root : model.roots) roots.push_back(model.nodes[static_cast<std::size_t>(root)].name);
    EXPECT_EQ(roots, (std::vector<std::string>{"root", "hinge_lodge", "rig"}));
    // Node 8, body_lod1, was taken out of its parent's children as well, while body itself stays.
    EXPECT_EQ(model.nodes.at(6).children, std::vector<int>{7});
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_THAT(problems[0], HasSubstr("node 'stray_lod1' is no simpler level of a mesh"));
    EXPECT_THAT(problems[1], HasSubstr("node 'root_lod3'"));
    EXPECT_THAT(problems[2], HasSubstr("node 'body_lod1' shownBelow is no share of the view's height"));
}

TEST(ModelReaderTest, AFileThatIsNoModelIsRefusedWithAReason) {
    const std::string figure = testing_support::ReadWholeFile(kFigure);
    std::string badJson = figure;
    // A binary glTF file starts with a 12-byte header and an 8-byte chunk header, so the JSON
    // begins at byte 20 and byte 24 lies inside it. For the same reason the "header only" case
    // below, cut at 20 bytes, ends just before the JSON.
    badJson[24] = '#';
    json cycle = Triangle();
    // Nodes 1 and 2 name each other as children. The scene lists just node 0, so the circle must
    // be found even though no walk from the scene's root reaches it.
    cycle["nodes"].push_back({{"name", "a"}, {"children", {2}}});
    cycle["nodes"].push_back({{"name", "b"}, {"children", {1}}});
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"text", "not a model at all, only some words"},
        {"truncated", figure.substr(0, figure.size() / 2)},
        {"header only", figure.substr(0, 20)},
        {"malformed JSON", badJson},
        {"a node tree in a circle", testing_support::MakeGlb(cycle, kTriangle)},
    };
    for (const auto& [name, bytes] : cases) {
        Model model;
        std::string error;
        std::vector<std::string> problems;
        EXPECT_FALSE(engine::ReadModel(bytes, ModelDetail::Full, model, error, problems)) << name;
        EXPECT_FALSE(error.empty()) << name;
        // The reason must fit on one line of the log.
        EXPECT_EQ(error.find('\n'), std::string::npos) << name << ": one line";
    }
}

class ModelTemplateTest : public EngineTest {
protected:
    TempDir assets;
    // The temporary directory holds the templates a test writes, and the second root supplies the
    // bundled figure they refer to. Full detail is set before any model is read, because a test
    // needs the mesh and joints and not an outline.
    void SetUp() override {
        engine().GetResources().SetRoots({assets.Path(), PARKOUR_ASSETS_DIR});
        context().Single<engine::ModelLibrary>().SetDetail(ModelDetail::Full);
    }
};

TEST_F(ModelTemplateTest, ATemplateBuildsTheModelsNodesAsNamedChildObjects) {
    assets.Write("Game/Runner.json", R"({"name": "runner", "model": "Game/Models/test_figure",
        "children": [{"name": "socket"}]})");
    auto runner = engine().GetTemplates().Instantiate("Game/Runner");
    ASSERT_TRUE(runner);
    auto instance = runner->GetComponent<engine::ModelInstance>();
    ASSERT_TRUE(instance);
    engine::SceneObject* head = instance->FindNode("Head");
    // ASSERT, because the pointer is dereferenced further down.
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->Parent(), instance->FindNode("Chest"));
    // The model's root node hangs under the object the template describes, beside the template's
    // own child "socket".
    EXPECT_EQ(instance->FindNode("Figure")->Parent(), runner.get());
    EXPECT_TRUE(runner->FindChild("socket")) << "the template's own children stay";
    // The rest heights add up along the chain: Hips 0, Chest 0.8, Head 0.7.
    EXPECT_NEAR(head->GetTransform().Position().y, 1.5f, 1e-4);

    auto mesh = instance->FindNode("Body")->GetComponent<engine::ModelMeshRenderer>();
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->joints.size(), 3u);
    // The renderer holds its joints as weak pointers in the skin's order, so entry 2 must be the
    // very object that FindNode gives for Head.
    EXPECT_EQ(mesh->joints[2].lock().get(), head);
    EXPECT_EQ(log.ErrorCount(), 0u);
}

TEST_F(ModelTemplateTest, ReadingATemplatesModelsAheadCreatesNothingAndLaterBuildsNeedNotReadThem) {
    assets.Write("Game/Models/ahead.glb", testing_support::ReadWholeFile(kFigure));
    assets.Write("Game/Ahead.json", R"({"name": "ahead", "children": [{"name": "deep", "model": "Game/Models/ahead"}]})");
    const auto roots = engine().Roots().size();
    // The model is named by a child, not by the template's root, so reading ahead has to go down
    // through the children.
    EXPECT_TRUE(engine().GetTemplates().ReadModels("Game/Ahead"));
    EXPECT_EQ(engine().Roots().size(), roots);
    // With the file gone, the build below can succeed only from the model already read.
    std::filesystem::remove(assets.Path() / "Game/Models/ahead.glb");
    auto built = engine().GetTemplates().Instantiate("Game/Ahead");
    ASSERT_TRUE(built);
    EXPECT_TRUE(built->FindChild("deep")->GetComponent<engine::ModelInstance>()) << "built from the model read ahead";
    // A template that does not exist gives false and one error line, in contrast to the silent
    // success above.
    EXPECT_FALSE(engine().GetTemplates().ReadModels("Game/Missing"));
    EXPECT_EQ(log.ErrorCount(), 1u);
    EXPECT_TRUE(log.HasError({"Game/Missing"}));
}

TEST_F(ModelTemplateTest, ModelsReadAheadAreTheOnesGetGivesWithTheirLinesLoggedThenAndTheRestReadAsAlways) {
    const std::string figure = testing_support::ReadWholeFile(kFigure);
    // A model that reads well but yields one problem line, as stray_lod1 has no sibling "stray"
    // whose simpler level it could be.
    json stray = Triangle();
    stray["meshes"].push_back({{"name", "stray"}, {"primitives", {{{"attributes", {{"POSITION", 0}}}}}}});
    stray["nodes"].push_back({{"name", "stray_lod1"}, {"mesh", 1}});
    stray["scenes"][0]["nodes"] = {0, 1};
    assets.Write("Game/Models/ahead.glb", figure);
    assets.Write("Game/Models/stray.glb", testing_support::MakeGlb(stray, kTriangle));
    assets.Write("Game/Models/cut.glb", figure.substr(0, 100));
    assets.Write("Game/Models/outline.glb", figure);
    auto& library = context().Single<engine::ModelLibrary>();
    // The list mixes good models with a cut file, a missing one, an empty path and a repeated one;
    // none of them may stop the reading or log a line at this point.
    library.ReadAhead(std::vector<std::string>{"Game/Models/ahead", "Game/Models/stray", "Game/Models/cut",
                                               "Game/Models/none", "", "Game/Models/ahead"});
    // Detail is switched just for this one call, so that the library holds an outline when full
    // detail is asked for at the end.
    library.SetDetail(ModelDetail::Outline);
    library.ReadAhead(std::vector<std::string>{"Game/Models/outline"});
    library.SetDetail(ModelDetail::Full);
    EXPECT_TRUE(library.Holds("Game/Models/ahead"));
    EXPECT_FALSE(library.Holds("Game/Models/none"));
    EXPECT_EQ(log.ErrorCount(), 0u) << "nothing is logged while models are read ahead";

    // The files are taken when the reading starts.
    std::filesystem::remove(assets.Path() / "Game/Models/ahead.glb");
    // The file is deleted by now, so the model has to come from the reading ahead.
    const auto ahead = library.Get("Game/Models/ahead");
    ASSERT_TRUE(ahead);
    EXPECT_GE(ahead->FindNode("Head"), 0);
    // A second Get returns the same shared model, not another copy.
    EXPECT_EQ(library.Get("Game/Models/ahead"), ahead);
    // The problem line found during the reading was kept back and appears now, with the model's
    // path in front.
    EXPECT_TRUE(library.Get("Game/Models/stray"));
    EXPECT_EQ(log.ErrorCount(), 1u);
    EXPECT_TRUE(log.HasError({"model Game/Models/stray: ", "stray_lod1"}));
    // A file that is no model, or none at all, is logged by Get as it always was.
    EXPECT_FALSE(library.Get("Game/Models/cut"));
    EXPECT_TRUE(log.HasError({"model Game/Models/cut is unreadable"}));
    EXPECT_FALSE(library.Get("Game/Models/none"));
    EXPECT_TRUE(log.HasError({"Game/Models/none"}));
    EXPECT_EQ(log.ErrorCount(), 3u);
    // Read ahead as an outline, asked for in full: read again, in full.
    const auto outline = library.Get("Game/Models/outline");
    ASSERT_TRUE(outline);
    // The outline held in the library must not be passed off as a full model; its file is still
    // there, so it can be read again.
    EXPECT_EQ(outline->detail, ModelDetail::Full);
}

TEST_F(ModelTemplateTest, AMissingOrBrokenModelIsLoggedOnceAndTheObjectBuiltWithoutIt) {
    const std::string figure = testing_support::ReadWholeFile(kFigure);
    assets.Write("Game/Models/cut.glb", figure.substr(0, 100));
    for (const char* path : {"Game/Models/none", "Game/Models/cut"}) {
        // Both rounds write the same template file with a different model path, so the second
        // round passes only if Instantiate picks up the new text.
        assets.Write("Game/Thing.json", std::string(R"({"model": ")") + path + R"("})");
        log.lines.clear();
        auto first = engine().GetTemplates().Instantiate("Game/Thing");
        // Built a second time to show that the failure is remembered: the object comes out again,
        // and the log still has one line.
        auto second = engine().GetTemplates().Instantiate("Game/Thing");
        ASSERT_TRUE(first && second) << path;
        EXPECT_FALSE(first->GetComponent<engine::ModelInstance>()) << path;
        EXPECT_TRUE(first->Children().empty()) << path;
        EXPECT_EQ(log.ErrorCount(), 1u) << path;
        EXPECT_TRUE(log.HasError({path})) << path;
    }
}

}  // namespace
