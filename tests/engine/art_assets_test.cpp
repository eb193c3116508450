// The committed art stays whole: every model a template names loads cleanly, every clip its
// controller plays is in it, every picture a material uses is there, and the runner the player
// sees still fills the capsule the run is tuned for.
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/model.h"
#include "glb_file.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kAssets = PARKOUR_ASSETS_DIR;

struct NamedModel {
    std::string path;  // "Game/Models/..."
    float scale = 1.0f;
};

// Every object of a template that names a model, with the uniform scale the object gives it.
void CollectModels(const json& object, std::vector<NamedModel>& out) {
    if (object.contains("model") && object["model"].is_string()) {
        const auto scale = object.value("scale", json(1.0));
        out.push_back({object["model"], scale.is_number() ? scale.get<float>() : 1.0f});
    }
    for (const auto& child : object.value("children", json::array())) CollectModels(child, out);
}

std::vector<std::pair<fs::path, json>> TemplatesNamingModels() {
    std::vector<std::pair<fs::path, json>> found;
    for (const auto& entry : fs::recursive_directory_iterator(kAssets)) {
        if (entry.path().extension() != ".json") continue;
        const json j = json::parse(testing_support::ReadWholeFile(entry.path()), nullptr, false);
        std::vector<NamedModel> models;
        if (j.is_object()) CollectModels(j, models);
        if (!models.empty()) found.emplace_back(entry.path(), j);
    }
    return found;
}

const engine::Model& Load(const std::string& path) {
    static std::map<std::string, engine::Model> cache;
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    engine::Model model;
    const fs::path file = kAssets / (path + ".glb");
    EXPECT_TRUE(fs::exists(file)) << file;
    std::string error;
    std::vector<std::string> problems;
    if (fs::exists(file)) {
        EXPECT_TRUE(engine::ReadModel(testing_support::ReadWholeFile(file), engine::ModelDetail::Full, model, error,
                                      problems))
            << path << ": " << error;
        EXPECT_THAT(problems, testing::IsEmpty()) << path;
    }
    return cache.emplace(path, std::move(model)).first->second;
}

std::size_t Triangles(const engine::ModelMesh& mesh) {
    std::size_t count = 0;
    for (const auto& primitive : mesh.primitives) count += primitive.indices.size() / 3;
    return count;
}

// Of the meshes in the node tree, not their simpler versions.
std::size_t Triangles(const engine::Model& model) {
    std::size_t count = 0;
    std::vector<int> tree = model.roots;
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const auto& node = model.nodes[static_cast<std::size_t>(tree[i])];
        if (node.mesh >= 0) count += Triangles(model.meshes[static_cast<std::size_t>(node.mesh)]);
        tree.insert(tree.end(), node.children.begin(), node.children.end());
    }
    return count;
}

std::pair<glm::vec3, glm::vec3> Bounds(const engine::ModelMesh& mesh) {
    glm::vec3 low(1e9f), high(-1e9f);
    for (const auto& primitive : mesh.primitives) {
        low = glm::min(low, primitive.min);
        high = glm::max(high, primitive.max);
    }
    return {low, high};
}

TEST(ArtAssetsTest, EveryNamedModelLoadsWithItsPicturesAndTheClipsItsControllerPlays) {
    const auto templates = TemplatesNamingModels();
    ASSERT_FALSE(templates.empty());
    for (const auto& [file, j] : templates) {
        SCOPED_TRACE(file.string());
        std::vector<NamedModel> named;
        CollectModels(j, named);
        std::vector<const engine::Model*> models;
        for (const auto& m : named) {
            const auto& model = Load(m.path);
            models.push_back(&model);
            EXPECT_GT(Triangles(model), 0u) << m.path;
            for (const auto& material : model.materials) {
                for (int image : {material.baseColorImage, material.emissiveImage}) {
                    if (image < 0) continue;
                    ASSERT_LT(image, static_cast<int>(model.images.size())) << m.path << " " << material.name;
                    EXPECT_FALSE(model.images[image].bytes.empty()) << m.path << " " << material.name;
                }
            }
        }
        for (const auto& component : j.value("components", json::array())) {
            if (component.value("type", "") != "Animator") continue;
            const fs::path controller = kAssets / (component.value("controller", "") + ".json");
            ASSERT_TRUE(fs::exists(controller)) << controller;
            const json states = json::parse(testing_support::ReadWholeFile(controller))["states"];
            for (const auto& state : states) {
                if (!state.contains("clip")) continue;
                const std::string clip = state["clip"];
                const bool present = std::any_of(models.begin(), models.end(),
                                                 [&](const engine::Model* m) { return m->FindClip(clip) != nullptr; });
                EXPECT_TRUE(present) << controller << " plays \"" << clip << "\", which no model of the template has";
            }
        }
    }
}

TEST(ArtAssetsTest, EveryRoleShowsARunnerThatFillsTheCapsuleTheRunIsTunedFor) {
    int roles = 0;
    for (const auto& entry : fs::directory_iterator(kAssets / "Game/Role")) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().string());
        const json j = json::parse(testing_support::ReadWholeFile(entry.path()));
        ++roles;
        const json* capsule = nullptr;
        for (const auto& component : j["components"]) {
            if (component["type"] == "CapsuleCollider") capsule = &component;
        }
        ASSERT_NE(capsule, nullptr);
        // The run's tuning (lane width, jump clearance, hit boxes) assumes this capsule.
        EXPECT_EQ((*capsule)["center"], json::array({0, 0.275, 0}));
        EXPECT_FLOAT_EQ((*capsule)["radius"].get<float>(), 0.15f);
        EXPECT_FLOAT_EQ((*capsule)["height"].get<float>(), 0.55f);

        std::vector<NamedModel> named;
        CollectModels(j, named);
        ASSERT_EQ(named.size(), 1u) << "a role is one runner model";
        const auto& model = Load(named[0].path);
        const glm::vec3 low = model.boundsMin * named[0].scale, high = model.boundsMax * named[0].scale;
        EXPECT_NEAR(low.y, 0.0f, 0.02f) << "feet on the ground";
        EXPECT_NEAR(high.y, 0.55f, 0.03f) << "as tall as the capsule";
        EXPECT_LT(high.x - low.x, 0.45f) << "no wider than a third of a lane";
        EXPECT_LT(high.z - low.z, 0.3f);
        EXPECT_GE(Triangles(model), 1500u);
        EXPECT_LE(Triangles(model), 4000u);
        EXPECT_TRUE(model.FindClip("jump")) << "the jump reads through a clip of its own";
    }
    EXPECT_GE(roles, 5);
}

// What a frame of the run may draw holds only while each kind of model keeps to its share: the
// triangles of the model itself (seen near) and of its simpler versions, drawn instead while it
// is seen small (engine::ModelMesh::shownBelow). The things the road and the street are full of
// must have them, and so must the runner, whose shadow is drawn one level simpler; the skyline
// is never seen small. A coin is seen at most a tenth of the screen wide, a car or the barrier
// mostly far down the road, a road segment as the next few ahead.
TEST(ArtAssetsTest, EachKindOfModelKeepsToItsTriangleBudgetAndTheManyOnTheRoadHaveSimplerVersions) {
    struct Budget {
        const char* prefix;  // of the file names under Game/Models
        std::size_t full, level1, level2;
        bool simpler;  // must have both simpler versions
    };
    const Budget budgets[] = {
        {"coin", 650, 260, 80, true},           {"car_", 4800, 1100, 500, true},
        {"jump_barrier", 1700, 750, 160, true}, {"power_", 2400, 1000, 600, true},
        {"runner_", 3600, 1500, 1200, true},    {"monster", 4000, 1800, 1400, true},
        {"street_building_", 600, 240, 80, true}, {"street_prop_", 300, 200, 50, true},
        {"street_road", 600, 300, 250, true},   {"street_skyline", 400, 0, 0, false},
    };
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(kAssets / "Game/Models")) {
        const std::string name = entry.path().stem().string();
        if (entry.path().extension() != ".glb" || name.starts_with("test_")) continue;
        SCOPED_TRACE(name);
        const auto budget = std::find_if(std::begin(budgets), std::end(budgets),
                                         [&](const Budget& b) { return name.starts_with(b.prefix); });
        ASSERT_NE(budget, std::end(budgets)) << "a model of no kind: give its kind a budget here";
        ++checked;
        const engine::Model& model = Load("Game/Models/" + name);
        EXPECT_LE(Triangles(model), budget->full);
        for (const auto& mesh : model.meshes) {
            if (mesh.simpler.empty()) continue;
            std::size_t finer = Triangles(mesh);
            const auto [low, high] = Bounds(mesh);
            for (std::size_t level = 0; level < mesh.simpler.size(); ++level) {
                if (mesh.simpler[level] < 0) continue;
                const auto& simpler = model.meshes[static_cast<std::size_t>(mesh.simpler[level])];
                const std::size_t count = Triangles(simpler);
                EXPECT_LE(count, level == 0 ? budget->level1 : budget->level2) << simpler.name;
                EXPECT_LE(count, finer) << simpler.name << " is no simpler than the level before it";
                finer = count;
                // Inside the model's own outline, so that it neither grows nor casts past it.
                const auto [simplerLow, simplerHigh] = Bounds(simpler);
                EXPECT_TRUE(glm::all(glm::greaterThanEqual(simplerLow, low - 0.01f)) &&
                            glm::all(glm::lessThanEqual(simplerHigh, high + 0.01f)))
                    << simpler.name;
                EXPECT_GT(glm::length(simplerHigh - simplerLow), 0.9f * glm::length(high - low))
                    << simpler.name << " keeps the model's size";
            }
        }
        if (name.starts_with("runner_")) {
            // The hero is near in every view of the game: drawn in full, never as a simpler version.
            for (const auto& mesh : model.meshes) {
                if (!mesh.shownBelow.empty()) {
                    EXPECT_LT(mesh.shownBelow[0], 0.1f) << mesh.name;
                }
            }
        }
        if (budget->simpler) {
            for (const auto& node : model.nodes) {
                if (node.mesh < 0 || node.name.find("_lod") != std::string::npos) continue;
                const auto& mesh = model.meshes.at(static_cast<std::size_t>(node.mesh));
                EXPECT_EQ(mesh.simpler.size(), std::size(engine::kSimplerBelow)) << node.name;
                EXPECT_THAT(mesh.simpler, testing::Each(testing::Ge(0))) << node.name;
            }
        }
    }
    EXPECT_GE(checked, 30);
}

// A lot of the street draws its model's first mesh where the lot stands, without the model's
// node transforms: a mesh kept off its node's origin would stand off its lot (a sign half sunk
// into the pavement). Buildings and props stand on the ground.
TEST(ArtAssetsTest, TheStreetsModelsStandOnTheirLotsInTheModelsOwnSpace) {
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(kAssets / "Game/Models")) {
        const std::string name = entry.path().stem().string();
        if (entry.path().extension() != ".glb" || !name.starts_with("street_")) continue;
        SCOPED_TRACE(name);
        ++checked;
        const engine::Model& model = Load("Game/Models/" + name);
        ASSERT_FALSE(model.meshes.empty());
        for (const auto& node : model.nodes) {
            if (node.mesh < 0) continue;
            EXPECT_EQ(node.translation, glm::vec3(0)) << node.name;
            EXPECT_EQ(node.rotation, glm::quat(1, 0, 0, 0)) << node.name;
            EXPECT_EQ(node.scale, glm::vec3(1)) << node.name;
        }
        if (name.starts_with("street_building_") || name.starts_with("street_prop_")) {
            EXPECT_NEAR(Bounds(model.meshes[0]).first.y, 0.0f, 0.01f) << "on the ground";
        }
    }
    EXPECT_GE(checked, 20);
}

// A picture is only seen through texture coordinates: a model exported without them (or with
// every corner on one texel) shows its picture as one flat colour.
TEST(ArtAssetsTest, EveryModelWithAPictureSpreadsItsTextureCoordinatesOverIt) {
    int textured = 0;
    for (const auto& entry : fs::directory_iterator(kAssets / "Game/Models")) {
        if (entry.path().extension() != ".glb") continue;
        const auto& model = Load("Game/Models/" + entry.path().stem().string());
        for (const auto& mesh : model.meshes) {
            for (const auto& primitive : mesh.primitives) {
                if (primitive.material < 0 || model.materials[primitive.material].baseColorImage < 0) continue;
                ++textured;
                glm::vec2 low(1e9f), high(-1e9f);
                for (const auto& vertex : primitive.vertices) {
                    low = glm::min(low, vertex.uv);
                    high = glm::max(high, vertex.uv);
                }
                EXPECT_GT(high.x - low.x, 0.1f) << entry.path().filename() << " " << mesh.name;
                EXPECT_GT(high.y - low.y, 0.1f) << entry.path().filename() << " " << mesh.name;
            }
        }
    }
    EXPECT_GE(textured, 12) << "the road, the skyline and every building show a picture";
}

}  // namespace
