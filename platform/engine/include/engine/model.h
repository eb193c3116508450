#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_precision.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Joints a skin may have: the skinning program holds this many joint matrices.
inline constexpr std::size_t kMaxSkinJoints = 64;

struct ModelVertex {
    glm::vec3 position{0};
    glm::vec3 normal{0, 1, 0};
    glm::vec2 uv{0};
    glm::vec4 color{1};
    glm::u16vec4 joints{0};
    glm::vec4 weights{0};
};

struct ModelPrimitive {
    std::vector<ModelVertex> vertices;  // empty in an outline
    std::vector<std::uint32_t> indices;
    int material = -1;
    bool skinned = false;  // has joints and weights
    glm::vec3 min{0}, max{0};
};

/// How small a mesh is seen when a simpler version of it is drawn instead: level N (1 or 2)
/// while the mesh's bounding sphere spans less than kSimplerBelow[N - 1] of the view's height,
/// unless the level's node gives a share of its own (ModelMesh::shownBelow).
inline constexpr float kSimplerBelow[] = {1.0f / 6.0f, 1.0f / 20.0f};

struct ModelMesh {
    std::string name;
    std::vector<ModelPrimitive> primitives;
    /// Its simpler versions, meshes of the same model: [0] level 1, [1] level 2; -1 where there
    /// is none. A file gives them as nodes NAME_lod1 and NAME_lod2 beside (siblings of) the
    /// node NAME of this mesh; they are not part of the node tree.
    std::vector<int> simpler;
    /// For each of them, the share of the view's height below which it is drawn: the level's
    /// node's extras "shownBelow" (a kind of model seen at sizes of its own), else kSimplerBelow.
    std::vector<float> shownBelow;
};

enum class AlphaMode { Opaque, Mask, Blend };

struct ModelMaterial {
    std::string name;
    glm::vec4 baseColor{1};
    int baseColorImage = -1;  // index into Model::images
    glm::vec3 emissive{0};
    int emissiveImage = -1;
    AlphaMode alphaMode = AlphaMode::Opaque;
    float alphaCutoff = 0.5f;
    bool doubleSided = false;
};

/// An image as stored in the file (PNG or JPEG bytes); decoded by whoever draws it.
struct ModelImage {
    std::string name;
    std::string mimeType;
    std::vector<unsigned char> bytes;  // empty in an outline
};

struct ModelNode {
    std::string name;
    int parent = -1;
    std::vector<int> children;
    glm::vec3 translation{0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1};
    int mesh = -1;
    int skin = -1;
};

struct ModelSkin {
    std::string name;
    std::vector<int> joints;  // node indices
    std::vector<glm::mat4> inverseBind;  // one a joint
};

enum class ChannelPath { Translation, Rotation, Scale };
enum class Interpolation { Linear, Step };

struct ModelChannel {
    int node = -1;
    ChannelPath path = ChannelPath::Translation;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<float> times;  // ascending
    std::vector<glm::vec4> values;  // xyz, or a quaternion as (x, y, z, w)
};

struct ModelClip {
    std::string name;
    float duration = 0;  // seconds: the last key of any channel
    std::vector<ModelChannel> channels;  // empty in an outline
};

/// How much of a file a reader keeps: everything, or the tree, bounds and clip lengths only
/// (what a run without a window needs).
enum class ModelDetail { Outline, Full };

/// A glTF 2.0 model in the scene's own axes: glTF's right-handed space is mirrored along x, so
/// that its +z forward and +y up stay forward and up in the scene.
struct Model {
    std::vector<ModelNode> nodes;
    std::vector<int> roots;  // nodes of the default scene
    std::vector<ModelMesh> meshes;
    std::vector<ModelMaterial> materials;
    std::vector<ModelImage> images;
    std::vector<ModelSkin> skins;
    std::vector<ModelClip> clips;
    glm::vec3 boundsMin{0}, boundsMax{0};  // of every mesh in the rest pose, in model space
    ModelDetail detail = ModelDetail::Full;

    int FindNode(std::string_view name) const;
    const ModelClip* FindClip(std::string_view name) const;
};

/// Reads a binary glTF file. Nothing usable at all (not a glTF file, truncated, malformed JSON)
/// gives false and `error`; a part that is wrong (a mesh with a bad accessor, a skin with too
/// many joints, a channel aimed at no node) is left out, with one line in `problems` each, and
/// the rest of the model is kept.
bool ReadModel(std::string_view bytes, ModelDetail detail, Model& model, std::string& error,
               std::vector<std::string>& problems);

}  // namespace engine
