// The one source file that compiles the glTF reader's implementation. It decodes no images:
// they stay the bytes of the file, so that a run without a window links no image library.
#include <fstream>

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>
#include <limits>

#include "engine/model.h"

namespace engine {

namespace {

// glTF is right-handed; the scene is left-handed. Mirroring x keeps forward and up.
constexpr glm::vec3 kMirror{-1, 1, 1};

// The point (2, 3, 4) becomes (-2, 3, 4). Directions such as normals go through here as well.
glm::vec3 MirrorPoint(glm::vec3 v) { return v * kMirror; }
// Mirroring x keeps a turn about x and reverses turns about y and z: 90 degrees about y becomes
// -90 degrees. The result is the rotation part that MirrorMatrix would give.
glm::quat MirrorRotation(glm::quat q) { return glm::quat(q.w, q.x, -q.y, -q.z); }
// The mirror is its own inverse, so this goes back to the file's space, applies m and mirrors the
// result. A plain translation by (2, 3, 4) becomes one by (-2, 3, 4), as with MirrorPoint.
glm::mat4 MirrorMatrix(const glm::mat4& m) {
    const glm::mat4 s = glm::scale(glm::mat4(1), kMirror);
    return s * m * s;
}

// An accessor checked against its buffer: every element lies inside the buffer view, and the
// buffer view inside its buffer.
struct View {
    // Points into the buffer held by the tinygltf model, so a view must not outlive that model.
    const unsigned char* data = nullptr;
    // Bytes from one element to the next; more than the element's own size when attributes are
    // interleaved.
    std::size_t stride = 0;
    std::size_t count = 0;
    int componentType = 0;
    int components = 0;
    bool normalized = false;

    // Checks neither element nor component: callers stay below count and components, which Access
    // has measured against the buffer.
    float Float(std::size_t element, int component) const {
        const unsigned char* at = data + element * stride;
        switch (componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float value;
                // Copied byte by byte because nothing here ensures that the address is aligned for
                // a float.
                std::memcpy(&value, at + component * 4, 4);
                return value;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: {
                const float value = at[component];
                // Normalized bytes map 0 to 255 onto 0 to 1, so 51 becomes 0.2.
                return normalized ? value / 255.0f : value;
            }
            case TINYGLTF_COMPONENT_TYPE_BYTE: {
                const float value = static_cast<signed char>(at[component]);
                // The signed range reaches one step further below zero: -128 / 127 is about -1.008
                // and is raised to -1. Shorts get the same treatment.
                return normalized ? std::max(value / 127.0f, -1.0f) : value;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t value;
                std::memcpy(&value, at + component * 2, 2);
                return normalized ? value / 65535.0f : static_cast<float>(value);
            }
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                std::int16_t value;
                std::memcpy(&value, at + component * 2, 2);
                return normalized ? std::max(value / 32767.0f, -1.0f) : static_cast<float>(value);
            }
            // Unsigned int components pass Access but have no case here, so they read as 0.
            default:
                return 0;
        }
    }
    std::uint32_t Index(std::size_t element) const {
        const unsigned char* at = data + element * stride;
        switch (componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return at[0];
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t value;
                std::memcpy(&value, at, 2);
                return value;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                std::uint32_t value;
                std::memcpy(&value, at, 4);
                return value;
            }
            default:
                // Signed and float components are no indices. The largest value stands for them,
                // and it fails the caller's check against the vertex count.
                return std::numeric_limits<std::uint32_t>::max();
        }
    }
};

// Bytes per component; 0 marks an unknown type, which Access turns into an error.
int ComponentSize(int type) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return 4;
        default:
            return 0;
    }
}

// Covers the shapes that callers ask Access for. Another shape gives 0, but Access has refused it
// by its list of types before it gets this far.
int Components(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR:
            return 1;
        case TINYGLTF_TYPE_VEC2:
            return 2;
        case TINYGLTF_TYPE_VEC3:
            return 3;
        case TINYGLTF_TYPE_VEC4:
            return 4;
        case TINYGLTF_TYPE_MAT4:
            return 16;
        default:
            return 0;
    }
}

// The accessor `index` as a view of one of the `types` shapes; false, with `why`, otherwise.
bool Access(const tinygltf::Model& gltf, int index, std::initializer_list<int> types, View& view, std::string& why) {
    // The view is written after the last check, so a failure leaves it as it was. The returns
    // below use the comma operator to set why and still yield false.
    if (index < 0 || static_cast<std::size_t>(index) >= gltf.accessors.size()) {
        why = "accessor " + std::to_string(index) + " does not exist";
        return false;
    }
    const auto& accessor = gltf.accessors[static_cast<std::size_t>(index)];
    const std::string name = "accessor " + std::to_string(index);
    if (accessor.sparse.isSparse) return why = name + " is sparse, which is not supported", false;
    if (std::find(types.begin(), types.end(), accessor.type) == types.end()) return why = name + " has the wrong type", false;
    const int size = ComponentSize(accessor.componentType);
    if (size == 0) return why = name + " has an unknown component type", false;
    if (accessor.bufferView < 0 || static_cast<std::size_t>(accessor.bufferView) >= gltf.bufferViews.size()) {
        return why = name + " has no buffer view", false;
    }
    const auto& bufferView = gltf.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
    if (bufferView.buffer < 0 || static_cast<std::size_t>(bufferView.buffer) >= gltf.buffers.size()) {
        return why = name + " points at no buffer", false;
    }
    const auto& buffer = gltf.buffers[static_cast<std::size_t>(bufferView.buffer)];
    // A float VEC3 takes 4 * 3 = 12 bytes.
    const std::size_t element = static_cast<std::size_t>(size) * static_cast<std::size_t>(Components(accessor.type));
    // In glTF a stride of zero means that the elements are tightly packed.
    const std::size_t stride = bufferView.byteStride != 0 ? bufferView.byteStride : element;
    const std::size_t viewEnd = bufferView.byteOffset + bufferView.byteLength;
    // A stride below the element size would make elements overlap. The second test catches a sum
    // of offset and length that wrapped around, which would otherwise pass the third.
    if (stride < element || viewEnd < bufferView.byteOffset || viewEnd > buffer.data.size()) {
        return why = name + " lies outside its buffer", false;
    }
    const std::size_t available = bufferView.byteLength;
    if (accessor.count > 0) {
        // The last element needs its own bytes, not a whole stride. With 36 bytes, stride and
        // element 12 and no offset, count 3 ends at 24 + 12 = 36 and fits, while count 4 ends at
        // 48 and is refused. The division comes first to bound count, so that the multiplication
        // after it cannot wrap around.
        if (accessor.byteOffset > available || accessor.count > (available - accessor.byteOffset) / stride + 1 ||
            accessor.byteOffset + (accessor.count - 1) * stride + element > available) {
            return why = name + " lies outside its buffer", false;
        }
    }
    view.data = buffer.data.data() + bufferView.byteOffset + accessor.byteOffset;
    view.stride = stride;
    view.count = accessor.count;
    view.componentType = accessor.componentType;
    view.components = Components(accessor.type);
    view.normalized = accessor.normalized;
    return true;
}

bool Finite(glm::vec4 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w); }

// Components that the element lacks keep 0, 0, 0, 1, so a VEC3 color gets alpha 1. A longer
// element is cut after four components.
glm::vec4 Read(const View& view, std::size_t element) {
    glm::vec4 value{0, 0, 0, 1};
    for (int c = 0; c < std::min(view.components, 4); ++c) value[c] = view.Float(element, c);
    return value;
}

// An optional vertex attribute of a primitive: absent is fine, present must match the count.
bool Attribute(const tinygltf::Model& gltf, const tinygltf::Primitive& primitive, const char* name,
               std::initializer_list<int> types, std::size_t count, View& view, bool& present, std::string& why) {
    auto found = primitive.attributes.find(name);
    present = found != primitive.attributes.end();
    // An absent attribute succeeds with an untouched view, so callers have to look at present
    // before reading from it.
    if (!present) return true;
    if (!Access(gltf, found->second, types, view, why)) return false;
    if (view.count != count) return why = std::string(name) + " has another count than POSITION", false;
    return true;
}

bool ReadPrimitive(const tinygltf::Model& gltf, const tinygltf::Primitive& source, ModelDetail detail,
                   ModelPrimitive& out, std::string& why) {
    // A mode of -1 is taken as none given, for which glTF's default is triangles. On this and
    // later failures out may be partly filled; ReadModel then drops the whole primitive.
    if (source.mode != -1 && source.mode != TINYGLTF_MODE_TRIANGLES) return why = "draws no triangles", false;
    auto position = source.attributes.find("POSITION");
    if (position == source.attributes.end()) return why = "has no POSITION", false;
    View positions;
    if (!Access(gltf, position->second, {TINYGLTF_TYPE_VEC3}, positions, why)) return false;
    if (positions.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT) return why = "POSITION is not float", false;
    // The vertex count of the primitive: the attributes have to match it and the indices have to
    // stay below it.
    const std::size_t count = positions.count;
    View normals, uvs, colors, joints, weights;
    bool hasNormals, hasUvs, hasColors, hasJoints, hasWeights;
    if (!Attribute(gltf, source, "NORMAL", {TINYGLTF_TYPE_VEC3}, count, normals, hasNormals, why) ||
        !Attribute(gltf, source, "TEXCOORD_0", {TINYGLTF_TYPE_VEC2}, count, uvs, hasUvs, why) ||
        !Attribute(gltf, source, "COLOR_0", {TINYGLTF_TYPE_VEC3, TINYGLTF_TYPE_VEC4}, count, colors, hasColors, why) ||
        !Attribute(gltf, source, "JOINTS_0", {TINYGLTF_TYPE_VEC4}, count, joints, hasJoints, why) ||
        !Attribute(gltf, source, "WEIGHTS_0", {TINYGLTF_TYPE_VEC4}, count, weights, hasWeights, why)) {
        return false;
    }
    if (hasJoints && joints.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
        joints.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
        return why = "JOINTS_0 is not unsigned bytes or shorts", false;
    }
    // Joints without weights, or weights without joints, leave the primitive unskinned and are not
    // read.
    out.skinned = hasJoints && hasWeights;
    out.material = source.material;

    // Bounds from the accessor's own limits when it gives them, so that an outline reads no vertex.
    const auto& accessor = gltf.accessors[static_cast<std::size_t>(position->second)];
    const bool limits = accessor.minValues.size() == 3 && accessor.maxValues.size() == 3;
    if (limits && detail == ModelDetail::Outline) {
        // Mirroring swaps the ends of the x range: limits 1 and 3 become -1 and -3. The smaller
        // and larger are therefore picked again below.
        const glm::vec3 a = MirrorPoint({accessor.minValues[0], accessor.minValues[1], accessor.minValues[2]});
        const glm::vec3 b = MirrorPoint({accessor.maxValues[0], accessor.maxValues[1], accessor.maxValues[2]});
        out.min = glm::min(a, b);
        out.max = glm::max(a, b);
        return true;
    }
    // Starts with the range inside out, so that the first vertex sets both ends.
    out.min = glm::vec3(std::numeric_limits<float>::max());
    out.max = glm::vec3(std::numeric_limits<float>::lowest());
    std::vector<ModelVertex> vertices(count);
    for (std::size_t i = 0; i < count; ++i) {
        ModelVertex& v = vertices[i];
        v.position = MirrorPoint(glm::vec3(Read(positions, i)));
        // One NaN or infinite position would spoil the bounds, so the whole primitive is refused.
        if (!Finite(glm::vec4(v.position, 1))) return why = "has a position that is not a number", false;
        out.min = glm::min(out.min, v.position);
        out.max = glm::max(out.max, v.position);
        if (hasNormals) v.normal = MirrorPoint(glm::vec3(Read(normals, i)));
        if (hasUvs) v.uv = glm::vec2(Read(uvs, i));
        if (hasColors) v.color = Read(colors, i);
        if (out.skinned) {
            const glm::vec4 j = Read(joints, i);
            // Compared before the values are narrowed to 16 bits. Whole numbers from bytes and
            // shorts are exact in a float, so the comparison is exact too.
            if (glm::max(glm::max(j.x, j.y), glm::max(j.z, j.w)) >= static_cast<float>(kMaxSkinJoints)) {
                return why = "JOINTS_0 names a joint past " + std::to_string(kMaxSkinJoints), false;
            }
            v.joints = glm::u16vec4(j);
            v.weights = Read(weights, i);
            const float sum = v.weights.x + v.weights.y + v.weights.z + v.weights.w;
            // Scales the weights to sum to 1: four weights of 0.5 become 0.25 each. When the sum
            // is not above 0 the first joint takes the full weight, which avoids a division by
            // zero.
            v.weights = sum > 0 ? v.weights / sum : glm::vec4(1, 0, 0, 0);
        }
    }
    // With no vertices the range would still be inside out, so it collapses to a point at the
    // origin.
    if (count == 0) out.min = out.max = glm::vec3(0);

    std::vector<std::uint32_t> indices;
    if (source.indices >= 0) {
        View view;
        if (!Access(gltf, source.indices, {TINYGLTF_TYPE_SCALAR}, view, why)) return false;
        indices.resize(view.count);
        for (std::size_t i = 0; i < view.count; ++i) {
            indices[i] = view.Index(i);
            // Refused here, so that code using the kept indices can look up vertices without a
            // check of its own.
            if (indices[i] >= count) return why = "has an index past its vertices", false;
        }
    } else {
        // Without indices the vertices form triangles in their stored order: 0, 1, 2, then 3, 4,
        // 5.
        indices.resize(count);
        for (std::size_t i = 0; i < count; ++i) indices[i] = static_cast<std::uint32_t>(i);
    }
    if (indices.size() % 3 != 0) return why = "has an index count that is not a multiple of 3", false;
    // The mirror turns every triangle over; swapping two corners turns it back.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) std::swap(indices[i + 1], indices[i + 2]);
    // An outline gets this far when the file gives no limits. Its vertices were needed for the
    // bounds and are dropped now.
    if (detail == ModelDetail::Full) {
        out.vertices = std::move(vertices);
        out.indices = std::move(indices);
    }
    return true;
}

// Follows a texture to its image. No texture, an index out of range and a texture without a valid
// image all give -1, so a material needs no other test for having an image.
int TextureImage(const tinygltf::Model& gltf, int texture) {
    if (texture < 0 || static_cast<std::size_t>(texture) >= gltf.textures.size()) return -1;
    const int source = gltf.textures[static_cast<std::size_t>(texture)].source;
    return source >= 0 && static_cast<std::size_t>(source) < gltf.images.size() ? source : -1;
}

// A factor with an unexpected number of values is passed over, and the field keeps the default of
// ModelMaterial.
ModelMaterial ReadMaterial(const tinygltf::Model& gltf, const tinygltf::Material& source) {
    ModelMaterial out;
    out.name = source.name;
    const auto& factor = source.pbrMetallicRoughness.baseColorFactor;
    if (factor.size() == 4) out.baseColor = glm::vec4(factor[0], factor[1], factor[2], factor[3]);
    out.baseColorImage = TextureImage(gltf, source.pbrMetallicRoughness.baseColorTexture.index);
    if (source.emissiveFactor.size() == 3) {
        out.emissive = glm::vec3(source.emissiveFactor[0], source.emissiveFactor[1], source.emissiveFactor[2]);
    }
    out.emissiveImage = TextureImage(gltf, source.emissiveTexture.index);
    // An alpha mode other than MASK or BLEND counts as opaque.
    out.alphaMode = source.alphaMode == "MASK" ? AlphaMode::Mask : source.alphaMode == "BLEND" ? AlphaMode::Blend
                                                                                               : AlphaMode::Opaque;
    out.alphaCutoff = static_cast<float>(source.alphaCutoff);
    out.doubleSided = source.doubleSided;
    return out;
}

void ReadNodeTransform(const tinygltf::Node& source, ModelNode& out) {
    // A full matrix takes precedence, and separate translation, rotation and scale are then not
    // looked at.
    if (source.matrix.size() == 16) {
        glm::mat4 m;
        // glTF and glm both store matrices column by column, so the values are copied in order.
        for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(source.matrix[static_cast<std::size_t>(i)]);
        glm::vec3 skew;
        glm::vec4 perspective;
        // Mirrored before it is taken apart, so the parts come out in the scene's space. Skew and
        // perspective have no place in a node and are dropped.
        glm::decompose(MirrorMatrix(m), out.scale, out.rotation, out.translation, skew, perspective);
        return;
    }
    if (source.translation.size() == 3) {
        out.translation = MirrorPoint({source.translation[0], source.translation[1], source.translation[2]});
    }
    if (source.rotation.size() == 4) {
        // The file stores x, y, z, w and glm::quat takes w first, hence index 3 in front.
        out.rotation = MirrorRotation(glm::normalize(glm::quat(static_cast<float>(source.rotation[3]),
                                                               static_cast<float>(source.rotation[0]),
                                                               static_cast<float>(source.rotation[1]),
                                                               static_cast<float>(source.rotation[2]))));
    }
    // Not mirrored: flipping x before and after a scale cancels out.
    if (source.scale.size() == 3) out.scale = {source.scale[0], source.scale[1], source.scale[2]};
}

// Nodes keep the file's indices, so joints, channels and scene roots can refer to them directly. A
// broken tree fails the whole model, unlike faults in meshes, skins or clips, which are noted as
// problems.
bool ReadTree(const tinygltf::Model& gltf, Model& model, std::string& error) {
    const std::size_t count = gltf.nodes.size();
    // Sized before the loop, because a node may claim a child that comes later in the list.
    model.nodes.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto& source = gltf.nodes[i];
        ModelNode& node = model.nodes[i];
        node.name = source.name.empty() ? "node" + std::to_string(i) : source.name;
        // A mesh or skin index out of range becomes -1, meaning none, so later code can use any
        // index from 0 up unchecked.
        node.mesh = source.mesh >= 0 && static_cast<std::size_t>(source.mesh) < gltf.meshes.size() ? source.mesh : -1;
        node.skin = source.skin >= 0 && static_cast<std::size_t>(source.skin) < gltf.skins.size() ? source.skin : -1;
        ReadNodeTransform(source, node);
        for (int child : source.children) {
            // Gives a node at most one parent. A child listed twice, or under two nodes, is found
            // already claimed the second time.
            if (child < 0 || static_cast<std::size_t>(child) >= count || static_cast<std::size_t>(child) == i ||
                model.nodes[static_cast<std::size_t>(child)].parent >= 0) {
                error = "node " + std::to_string(i) + " has a child that is missing or already placed";
                return false;
            }
            model.nodes[static_cast<std::size_t>(child)].parent = static_cast<int>(i);
            node.children.push_back(child);
        }
    }
    // A parent chain longer than the node count runs in a circle.
    for (std::size_t i = 0; i < count; ++i) {
        int at = model.nodes[i].parent;
        // Two nodes that are each other's child pass the check above. Going up from node 0 then
        // visits 1, 0, 1 and stops with an error at step 3, which exceeds the count of 2.
        for (std::size_t steps = 0; at >= 0; ++steps) {
            if (steps > count) {
                error = "the node tree runs in a circle";
                return false;
            }
            at = model.nodes[static_cast<std::size_t>(at)].parent;
        }
    }
    // Falls back to the first scene when the file names no default. With no such scene at all, the
    // nodes without a parent become the roots.
    const int scene = gltf.defaultScene >= 0 ? gltf.defaultScene : 0;
    if (static_cast<std::size_t>(scene) < gltf.scenes.size()) {
        for (int root : gltf.scenes[static_cast<std::size_t>(scene)].nodes) {
            // A root that has a parent or is listed twice would be placed twice in the tree, so it
            // is skipped.
            if (root >= 0 && static_cast<std::size_t>(root) < count && model.nodes[static_cast<std::size_t>(root)].parent < 0 &&
                std::find(model.roots.begin(), model.roots.end(), root) == model.roots.end()) {
                model.roots.push_back(root);
            }
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            if (model.nodes[i].parent < 0) model.roots.push_back(static_cast<int>(i));
        }
    }
    return true;
}

// Skins keep their indices: one that cannot be used stays as an entry without joints, and the last
// loop takes it off the nodes that name it. This has to happen before ComputeBounds, which treats
// skinned nodes differently.
void ReadSkins(const tinygltf::Model& gltf, Model& model, std::vector<std::string>& problems) {
    model.skins.resize(gltf.skins.size());
    std::vector<bool> usable(gltf.skins.size(), false);
    for (std::size_t s = 0; s < gltf.skins.size(); ++s) {
        const auto& source = gltf.skins[s];
        ModelSkin& skin = model.skins[s];
        skin.name = source.name;
        const std::string name = "skin '" + source.name + "'";
        if (source.joints.empty() || source.joints.size() > kMaxSkinJoints) {
            problems.push_back(name + " has " + std::to_string(source.joints.size()) + " joints (1 to " +
                               std::to_string(kMaxSkinJoints) + " are drawn): its meshes are drawn unskinned");
            continue;
        }
        bool ok = std::all_of(source.joints.begin(), source.joints.end(),
                              [&](int joint) { return joint >= 0 && static_cast<std::size_t>(joint) < model.nodes.size(); });
        if (!ok) {
            problems.push_back(name + " names a joint that is no node: its meshes are drawn unskinned");
            continue;
        }
        skin.joints = source.joints;
        // Identity is what glTF prescribes when a skin gives no inverse bind matrices.
        skin.inverseBind.assign(skin.joints.size(), glm::mat4(1));
        if (source.inverseBindMatrices >= 0) {
            View view;
            std::string why;
            if (!Access(gltf, source.inverseBindMatrices, {TINYGLTF_TYPE_MAT4}, view, why) ||
                view.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || view.count < skin.joints.size()) {
                problems.push_back(name + ": inverse bind matrices unusable" + (why.empty() ? "" : " (" + why + ")") +
                                   ": its meshes are drawn unskinned");
                // Undoes the filling above, so that the unusable skin is left without joints or
                // matrices.
                skin.joints.clear();
                skin.inverseBind.clear();
                continue;
            }
            for (std::size_t j = 0; j < skin.joints.size(); ++j) {
                glm::mat4 m;
                // Read component by component, since Read stops after four of the sixteen.
                for (int c = 0; c < 16; ++c) glm::value_ptr(m)[c] = view.Float(j, c);
                skin.inverseBind[j] = MirrorMatrix(m);
            }
        }
        usable[s] = true;
    }
    for (auto& node : model.nodes) {
        // With -1 the node's mesh is treated as an ordinary one, placed by the node's own
        // transform.
        if (node.skin >= 0 && !usable[static_cast<std::size_t>(node.skin)]) node.skin = -1;
    }
}

bool ReadChannel(const tinygltf::Model& gltf, const tinygltf::Animation& animation, const tinygltf::AnimationChannel& source,
                 ModelDetail detail, ModelChannel& out, std::string& why) {
    // On failure out may be half filled; ReadClips then discards it. A good channel has its node
    // in range and at least one key time, and in full detail one value per key.
    if (source.target_node < 0 || static_cast<std::size_t>(source.target_node) >= gltf.nodes.size()) {
        return why = "aims at no node", false;
    }
    out.node = source.target_node;
    if (source.target_path == "translation") {
        out.path = ChannelPath::Translation;
    } else if (source.target_path == "rotation") {
        out.path = ChannelPath::Rotation;
    } else if (source.target_path == "scale") {
        out.path = ChannelPath::Scale;
    } else {
        // Morph target weights end here, for example.
        return why = "animates '" + source.target_path + "', which is not supported", false;
    }
    if (source.sampler < 0 || static_cast<std::size_t>(source.sampler) >= animation.samplers.size()) {
        return why = "has no sampler", false;
    }
    const auto& sampler = animation.samplers[static_cast<std::size_t>(source.sampler)];
    const bool cubic = sampler.interpolation == "CUBICSPLINE";
    // Modes other than STEP become linear, cubic splines among them.
    out.interpolation = sampler.interpolation == "STEP" ? Interpolation::Step : Interpolation::Linear;
    View input, output;
    if (!Access(gltf, sampler.input, {TINYGLTF_TYPE_SCALAR}, input, why)) return false;
    // At least one key is required because ReadClips takes the last time for the duration, and
    // sampling reads the first and last.
    if (input.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || input.count == 0) return why = "has no key times", false;
    const auto& path = out.path;
    if (!Access(gltf, sampler.output, {path == ChannelPath::Rotation ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3}, output,
                why)) {
        return false;
    }
    // A cubic spline stores in-tangent, value and out-tangent per key; its values are kept and
    // played as linear keys.
    const std::size_t per = cubic ? 3 : 1;
    // A cubic spline with 4 keys has to have 12 values, other modes 4.
    if (output.count != input.count * per) return why = "has another number of values than of key times", false;
    out.times.resize(input.count);
    // Lies below the earliest time allowed, so the first key passes the order test. Equal
    // neighbouring times are accepted.
    float last = -1;
    for (std::size_t i = 0; i < input.count; ++i) {
        const float t = input.Float(i, 0);
        if (!std::isfinite(t) || t < 0 || t < last) return why = "has key times that are not ascending", false;
        out.times[i] = last = t;
    }
    // An outline needs the times for the clip's length but not the values.
    if (detail == ModelDetail::Outline) return true;
    out.values.resize(input.count);
    for (std::size_t i = 0; i < input.count; ++i) {
        // The middle of the three cubic entries is the value itself: for key 2 that is element 2 *
        // 3 + 1 = 7.
        glm::vec4 v = Read(output, i * per + (cubic ? 1 : 0));
        if (!Finite(v)) return why = "has a value that is not a number", false;
        if (path == ChannelPath::Rotation) {
            // The value holds x, y, z, w both before and after; just the glm::quat in between
            // takes w first.
            const glm::quat q = MirrorRotation(glm::normalize(glm::quat(v.w, v.x, v.y, v.z)));
            v = glm::vec4(q.x, q.y, q.z, q.w);
            // A rotation that does not come out finite becomes the identity, and the channel is
            // kept.
            if (!Finite(v)) v = glm::vec4(0, 0, 0, 1);
        } else if (path == ChannelPath::Translation) {
            // Translations are mirrored like points, while scales pass through unchanged, as they
            // do for nodes.
            v = glm::vec4(MirrorPoint(glm::vec3(v)), 0);
        }
        out.values[i] = v;
    }
    return true;
}

// Channels are read at both levels of detail, so that an outline reports the same clip length
// unless a bad value, which it does not look at, makes full detail leave a channel out.
void ReadClips(const tinygltf::Model& gltf, ModelDetail detail, Model& model, std::vector<std::string>& problems) {
    for (std::size_t a = 0; a < gltf.animations.size(); ++a) {
        const auto& animation = gltf.animations[a];
        ModelClip clip;
        clip.name = animation.name.empty() ? "clip" + std::to_string(a) : animation.name;
        for (std::size_t c = 0; c < animation.channels.size(); ++c) {
            ModelChannel channel;
            std::string why;
            if (!ReadChannel(gltf, animation, animation.channels[c], detail, channel, why)) {
                problems.push_back("clip '" + clip.name + "' channel " + std::to_string(c) + " " + why + ": left out");
                continue;
            }
            // The clip lasts as long as its longest channel: ends at 1 and 2.5 seconds give 2.5.
            // Channels left out do not count.
            clip.duration = std::max(clip.duration, channel.times.back());
            if (detail == ModelDetail::Full) clip.channels.push_back(std::move(channel));
        }
        // Added even when no channel was usable, so that clips keep the file's numbering.
        model.clips.push_back(std::move(clip));
    }
}

// How small a simpler level's mesh is seen when it is drawn, from its node's extras
// ("shownBelow": a share of the view's height above 0 and at most 1); else `standard`.
float ShownBelow(const tinygltf::Node& source, const std::string& name, float standard,
                 std::vector<std::string>& problems) {
    if (!source.extras.IsObject() || !source.extras.Has("shownBelow")) return standard;
    const tinygltf::Value& value = source.extras.Get("shownBelow");
    // Something other than a number becomes -1, which fails the range test and is reported like a
    // share of 1.5.
    const double share = value.IsNumber() ? value.GetNumberAsDouble() : -1.0;
    if (share > 0.0 && share <= 1.0) return static_cast<float>(share);
    problems.push_back("node '" + name + "' shownBelow is no share of the view's height (above 0, at most 1): " +
                       std::to_string(standard) + " kept");
    return standard;
}

// A node NAME_lod1 or NAME_lod2 holds a simpler version of the mesh of its sibling NAME (the
// same parent, or both roots): it becomes one of that mesh's levels and leaves the tree, so that
// no object is made for it. A skinned level takes its sibling's skin.
void ReadDetailLevels(const tinygltf::Model& gltf, Model& model, std::vector<std::string>& problems) {
    constexpr std::string_view kMark = "_lod";
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        const ModelNode& node = model.nodes[i];
        // Searches from the end, so "rock_lod_lod1" is level 1 of "rock_lod".
        const std::size_t mark = node.name.rfind(kMark);
        const std::string_view number = mark == std::string::npos ? std::string_view{}
                                                                   : std::string_view(node.name).substr(mark + kMark.size());
        // Names such as "tree_lodge" or a bare "tree_lod" are ordinary nodes and stay in the tree.
        if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos) continue;
        // A reference to the tree's own list, so that the erase at the end takes the node out of
        // the model.
        std::vector<int>& siblings =
            node.parent >= 0 ? model.nodes[static_cast<std::size_t>(node.parent)].children : model.roots;
        const auto self = std::find(siblings.begin(), siblings.end(), static_cast<int>(i));
        if (self == siblings.end()) continue;  // a root outside the scene
        // A view into the node's name, like number; it holds because the loop neither renames nor
        // adds nodes.
        const std::string_view base = std::string_view(node.name).substr(0, mark);
        const auto owner = std::find_if(siblings.begin(), siblings.end(), [&](int other) {
            const ModelNode& candidate = model.nodes[static_cast<std::size_t>(other)];
            return candidate.name == base && candidate.mesh >= 0;
        });
        // Just a single digit can be a level. "12" gives 0 and is refused below together with "0".
        const std::size_t level = number.size() == 1 ? static_cast<std::size_t>(number[0] - '0') : 0;
        // A level with children is refused because it has no object of its own to place them
        // under.
        if (owner == siblings.end() || node.mesh < 0 || !node.children.empty() || level < 1 ||
            level > std::size(kSimplerBelow)) {
            problems.push_back("node '" + node.name + "' is no simpler level of a mesh (levels 1 to " +
                               std::to_string(std::size(kSimplerBelow)) + " of a sibling's mesh): left out");
        } else {
            // Levels belong to the mesh, not to the node, so other nodes that draw the same mesh
            // get them too. If two nodes supply the same level of one mesh, the later one replaces
            // the earlier.
            ModelMesh& mesh = model.meshes[static_cast<std::size_t>(model.nodes[static_cast<std::size_t>(*owner)].mesh)];
            // Keeps levels already found and fills the others with -1, for none: given just level
            // 2, the entry for level 1 stays -1.
            mesh.simpler.resize(std::size(kSimplerBelow), -1);
            mesh.simpler[level - 1] = node.mesh;
            if (mesh.shownBelow.empty()) mesh.shownBelow.assign(std::begin(kSimplerBelow), std::end(kSimplerBelow));
            mesh.shownBelow[level - 1] = ShownBelow(gltf.nodes[i], node.name, kSimplerBelow[level - 1], problems);
        }
        // Runs for refused levels as well. The node leaves its parent's children or the roots but
        // stays in nodes, so the indices of other nodes do not shift.
        siblings.erase(self);
    }
}

// Composes in the same order as NodePose::Matrix, so bounds agree with the pose of a model at
// rest.
glm::mat4 LocalMatrix(const ModelNode& node) {
    return glm::translate(glm::mat4(1), node.translation) * glm::mat4_cast(node.rotation) *
           glm::scale(glm::mat4(1), node.scale);
}

// Walks the tree from the roots and then measures the boxes of the meshes it met. Nodes outside
// the scene and simpler levels are not in the walk, so they do not widen the bounds.
void ComputeBounds(Model& model) {
    std::vector<glm::mat4> world(model.nodes.size(), glm::mat4(1));
    std::vector<int> order = model.roots;
    // The list grows as it is walked. A parent comes before its children, so its world matrix is
    // ready when theirs are computed.
    for (std::size_t i = 0; i < order.size(); ++i) {
        const ModelNode& node = model.nodes[static_cast<std::size_t>(order[i])];
        const glm::mat4 parent = node.parent >= 0 ? world[static_cast<std::size_t>(node.parent)] : glm::mat4(1);
        world[static_cast<std::size_t>(order[i])] = parent * LocalMatrix(node);
        order.insert(order.end(), node.children.begin(), node.children.end());
    }
    bool any = false;
    glm::vec3 lo(0), hi(0);
    for (int index : order) {
        const ModelNode& node = model.nodes[static_cast<std::size_t>(index)];
        if (node.mesh < 0) continue;
        // A skinned mesh's vertices are already where its bind pose puts them.
        const glm::mat4 m = node.skin >= 0 ? glm::mat4(1) : world[static_cast<std::size_t>(index)];
        for (const auto& primitive : model.meshes[static_cast<std::size_t>(node.mesh)].primitives) {
            // The three bits of corner choose max or min per axis: 5 is binary 101, so max x, min
            // y, max z. All eight are needed, as a rotation can make any corner the outermost.
            for (int corner = 0; corner < 8; ++corner) {
                const glm::vec3 p((corner & 1) ? primitive.max.x : primitive.min.x,
                                  (corner & 2) ? primitive.max.y : primitive.min.y,
                                  (corner & 4) ? primitive.max.z : primitive.min.z);
                const glm::vec3 w(m * glm::vec4(p, 1));
                // The first corner replaces the zero start value, which would otherwise pull the
                // origin into the box. A model with no primitives keeps zero bounds.
                lo = any ? glm::min(lo, w) : w;
                hi = any ? glm::max(hi, w) : w;
                any = true;
            }
        }
    }
    model.boundsMin = lo;
    model.boundsMax = hi;
}

// Images stay encoded; an outline keeps none of their bytes.
bool KeepImage(tinygltf::Image* image, const int, std::string*, std::string*, int, int, const unsigned char* bytes,
               int size, void* user) {
    // user is the address of detail that ReadModel gave to SetImageLoader.
    const bool full = *static_cast<const ModelDetail*>(user) == ModelDetail::Full;
    image->as_is = true;
    if (full && bytes != nullptr && size > 0) image->image.assign(bytes, bytes + size);
    // Succeeds even for an image without bytes, so an image does not make the whole model fail
    // here.
    return true;
}

}  // namespace

// Names need not be unique, and the first match wins. Nodes of simpler levels are found as well,
// though ModelInstance has no object for them.
int Model::FindNode(std::string_view name) const {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// The pointer leads into clips, so it holds as long as that vector is not changed or destroyed.
const ModelClip* Model::FindClip(std::string_view name) const {
    for (const auto& clip : clips) {
        if (clip.name == name) return &clip;
    }
    return nullptr;
}

// False comes with error and means that the model cannot be used. True may still come with
// problems, each naming a part that was left out or changed. The model is reset first, so nothing
// from an earlier read remains, while problems is only added to.
bool ReadModel(std::string_view bytes, ModelDetail detail, Model& model, std::string& error,
               std::vector<std::string>& problems) {
    model = Model{};
    model.detail = detail;
    if (bytes.size() < 20 || bytes.substr(0, 4) != "glTF") {
        error = bytes.size() < 20 ? "too short for a binary glTF file" : "not a binary glTF file";
        return false;
    }
    // The loader takes the length as an unsigned int, and a longer one would be cut by the cast
    // below.
    if (bytes.size() > std::numeric_limits<unsigned int>::max()) {
        error = "too large";
        return false;
    }
    tinygltf::TinyGLTF loader;
    // Passes the address of a parameter, which lives until this function returns and so throughout
    // the load.
    loader.SetImageLoader(KeepImage, &detail);
    tinygltf::Model gltf;
    std::string err, warn;
    bool loaded = false;
    try {
        loaded = loader.LoadBinaryFromMemory(&gltf, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                             static_cast<unsigned int>(bytes.size()));
    } catch (const std::exception& e) {
        // An exception from the library becomes an ordinary failed read, with its text as the
        // error.
        err = e.what();
    }
    if (!loaded) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
        // Puts a message of several lines onto one, parted by semicolons.
        std::replace(err.begin(), err.end(), '\n', ';');
        error = err.empty() ? "malformed" : err;
        return false;
    }
    if (!ReadTree(gltf, model, error)) return false;

    // Materials come before meshes, because the material index of a primitive is checked against
    // their number below.
    for (const auto& source : gltf.materials) model.materials.push_back(ReadMaterial(gltf, source));
    for (const auto& source : gltf.images) {
        ModelImage image;
        image.name = source.name;
        image.mimeType = source.mimeType;
        image.bytes = source.image;
        model.images.push_back(std::move(image));
    }
    // Sized like the file's list, so that the mesh indices of the nodes fit. A mesh whose parts
    // all fail stays as an empty entry.
    model.meshes.resize(gltf.meshes.size());
    std::vector<bool> meshUsable(gltf.meshes.size(), true);
    for (std::size_t m = 0; m < gltf.meshes.size(); ++m) {
        ModelMesh& mesh = model.meshes[m];
        mesh.name = gltf.meshes[m].name;
        for (std::size_t p = 0; p < gltf.meshes[m].primitives.size(); ++p) {
            ModelPrimitive primitive;
            std::string why;
            if (!ReadPrimitive(gltf, gltf.meshes[m].primitives[p], detail, primitive, why)) {
                problems.push_back("mesh '" + mesh.name + "' part " + std::to_string(p) + " " + why + ": left out");
                continue;
            }
            // An index past the materials becomes -1, for none, and the primitive is kept.
            if (primitive.material >= static_cast<int>(model.materials.size())) primitive.material = -1;
            mesh.primitives.push_back(std::move(primitive));
        }
    }
    // The order matters here: levels have to leave the tree and unusable skins have to leave their
    // nodes before the bounds are taken.
    ReadDetailLevels(gltf, model, problems);
    ReadSkins(gltf, model, problems);
    ReadClips(gltf, detail, model, problems);
    ComputeBounds(model);
    return true;
}

}  // namespace engine
