/*
 * Draws rigid and skinned models in a shadow depth pass and a lit pass, using instancing. The
 * calls go in order: Begin empties the frame's lists, Gather walks the scene into items_,
 * ChooseDetail picks mesh levels, then DrawDepth and Draw render. Each pass filters items_ into
 * order_, and MakeRuns groups those into instanced runs. Joint matrices are uploaded once a frame
 * by whichever pass comes first. GPU meshes and textures are cached by model address, so held_
 * keeps those models alive.
 */
#include "model_renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/layers.h"
#include "engine/log.h"
#include "engine/model_instance.h"
#include "engine/scene_object.h"
#include "engine/view_volume.h"
#include "scene_texture.h"

namespace backend {
namespace {

// The body has no version line of its own, because Source joins it with the lighting text.
// Skinning blends four joint matrices by weight. GatherObject gives skinned items an identity
// iModel, so the joints alone place them.
const char* kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in uvec4 aJoints;
layout(location = 5) in vec4 aWeights;
layout(location = 6) in mat4 iModel;
uniform mat4 uViewProjection;
#ifdef SKINNED
layout(std140) uniform Joints { mat4 uJoints[64]; };
#endif
out vec3 vWorld;
out vec3 vNormal;
out vec3 vShadow;
#ifdef TEXTURED
out vec2 vUv;
#endif
out vec4 vColor;
void main() {
    mat4 m = iModel;
#ifdef SKINNED
    m = m * (aWeights.x * uJoints[aJoints.x] + aWeights.y * uJoints[aJoints.y] +
             aWeights.z * uJoints[aJoints.z] + aWeights.w * uJoints[aJoints.w]);
#endif
    vec4 world = m * vec4(aPosition, 1.0);
    gl_Position = uViewProjection * world;
    vWorld = world.xyz;
    vNormal = mat3(m) * aNormal;
    vShadow = (uShadowMatrix * world).xyz;
#ifdef TEXTURED
    vUv = aUv;
#endif
    vColor = aColor;
}
)";

// Lit per fragment in linear light (kLightingGlsl), emissive added; glTF colours are linear.
const char* kFragmentShader = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vShadow;
#ifdef TEXTURED
in vec2 vUv;
#endif
in vec4 vColor;
uniform vec4 uBaseColor;
uniform vec3 uEmissive;
uniform float uAlphaCutoff;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 base = uBaseColor * vColor;
#ifdef TEXTURED
    base *= texture(uTexture, vUv);
#endif
#ifdef MASKED
    // Only where it can cut: a program that may discard is depth-tested after it shades, so a
    // software rasteriser would shade every hidden pixel of every opaque model.
    if (base.a < uAlphaCutoff) discard;
#endif
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 lit = Light(base.rgb, n, vWorld, Sunlit(vShadow)) + uEmissive;
    // The fog's distance from the position: one output fewer for every vertex (a software GL
    // sets up each on the main thread), and on triangles this small the same as interpolated.
    fragColor = vec4(Fogged(ToShownFast(lit), distance(uCamera, vWorld)), base.a * uAlpha);
}
)";

// Uses the same attribute locations and the same skinning sum as the lit shader, so both passes
// can share a vertex array and the shadow follows the drawn pose.
const char* kDepthVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in uvec4 aJoints;
layout(location = 5) in vec4 aWeights;
layout(location = 6) in mat4 iModel;
uniform mat4 uLightViewProjection;
#ifdef SKINNED
layout(std140) uniform Joints { mat4 uJoints[64]; };
#endif
void main() {
    mat4 m = iModel;
#ifdef SKINNED
    m = m * (aWeights.x * uJoints[aJoints.x] + aWeights.y * uJoints[aJoints.y] +
             aWeights.z * uJoints[aJoints.z] + aWeights.w * uJoints[aJoints.w]);
#endif
    gl_Position = uLightViewProjection * (m * vec4(aPosition, 1.0));
}
)";

// Depth is written by the fixed pipeline, so the fragment stage has nothing to compute.
const char* kDepthFragmentShader = R"(
void main() {}
)";

constexpr GLuint kJointBinding = 0;
// A mat4 attribute takes four consecutive locations, so iModel occupies 6 to 9.
constexpr GLuint kInstanceLocation = 6;

// The attributes of engine::ModelVertex from the bound vertex buffer, into the bound array.
void PointModelVertices() {
    // With a buffer bound, GL takes the pointer argument as a byte offset into that buffer.
    const auto at = [](std::size_t offset) { return reinterpret_cast<void*>(offset); };
    constexpr GLsizei stride = sizeof(engine::ModelVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(engine::ModelVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(engine::ModelVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(engine::ModelVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(engine::ModelVertex, color)));
    glEnableVertexAttribArray(4);
    glVertexAttribIPointer(4, 4, GL_UNSIGNED_SHORT, stride, at(offsetof(engine::ModelVertex, joints)));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(engine::ModelVertex, weights)));
    // Each instance's transform, four columns from the instance buffer (PointInstances).
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(kInstanceLocation + column);
        // A divisor of 1 advances the matrix once per instance instead of once per vertex.
        glVertexAttribDivisor(kInstanceLocation + column, 1);
    }
}

// GLSL wants the version line ahead of everything but comments and blanks, so the defines go after
// it. Lit sources leave that assembly to LitSource.
std::string Source(const char* body, bool skinned, bool textured, bool masked, bool lit) {
    std::string defines;
    for (const auto& [on, line] : {std::pair{skinned, std::string_view("#define SKINNED 1\n")},
                                   std::pair{textured, std::string_view("#define TEXTURED 1\n")},
                                   std::pair{masked, std::string_view("#define MASKED 1\n")}}) {
        if (on) defines.append(line);
    }
    if (lit) return LitSource(defines, body);
    std::string source = "#version 330 core\n";
    source += defines;
    source += body;
    return source;
}

// GLSL 3.30 cannot state a block's binding in the shader, so it is set after linking. Programs
// without skinning have no such block and are skipped.
void BindJointBlock(GLuint program) {
    const GLuint block = glGetUniformBlockIndex(program, "Joints");
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(program, block, kJointBinding);
}

}  // namespace

ModelRenderer::~ModelRenderer() {
    for (auto& [key, primitives] : meshes_) {
        for (auto& p : primitives) {
            glDeleteVertexArrays(1, &p.vao);
            glDeleteBuffers(1, &p.vertices);
            glDeleteBuffers(1, &p.indices);
        }
    }
    // Several entries of textures_ can share one texture name, so deletion goes through
    // pictureTextures_, which has one entry per distinct picture. A 0 marks a picture that failed
    // to decode.
    for (auto& [bytes, texture] : pictureTextures_) {
        if (texture != 0) glDeleteTextures(1, &texture);
    }
    if (jointBuffer_ != 0) glDeleteBuffers(1, &jointBuffer_);
    if (instanceBuffer_ != 0) glDeleteBuffers(1, &instanceBuffer_);
    if (warmUpVao_ != 0) glDeleteVertexArrays(1, &warmUpVao_);
    if (warmUpVertices_ != 0) glDeleteBuffers(1, &warmUpVertices_);
}

// Uniform locations are valid for one linked program, so they are looked up again after each
// build. A variant that lacks a uniform gets -1, which GL ignores when set; this lets Draw treat
// the variants alike.
bool ModelRenderer::BuildProgram(Program& p, bool skinned, bool textured, bool masked, std::string& error) {
    const std::string vertex = Source(kVertexShader, skinned, textured, masked, true);
    const std::string fragment = Source(kFragmentShader, skinned, textured, masked, true);
    if (!p.program.Build(vertex.c_str(), fragment.c_str(), error)) return false;
    const GlProgram& g = p.program;
    p.viewProjection = g.Uniform("uViewProjection");
    p.baseColor = g.Uniform("uBaseColor");
    p.emissive = g.Uniform("uEmissive");
    p.alphaCutoff = g.Uniform("uAlphaCutoff");
    p.texture = g.Uniform("uTexture");
    p.lighting.Find(g);
    BindJointBlock(g.Id());
    return true;
}

bool ModelRenderer::Init(std::string& error) {
    for (int skinned = 0; skinned < 2; ++skinned) {
        for (int textured = 0; textured < 2; ++textured) {
            // The index is skinned * 2 + textured: 0 plain, 1 textured, 2 skinned, 3 both. Masked
            // variants sit four places higher and are left to ProgramFor.
            if (!BuildProgram(programs_[skinned * 2 + textured], skinned != 0, textured != 0, false, error)) {
                error = "model program: " + error;
                return false;
            }
        }
        const std::string vertex = Source(kDepthVertexShader, skinned != 0, false, false, false);
        const std::string fragment = Source(kDepthFragmentShader, false, false, false, false);
        if (!depthPrograms_[skinned].Build(vertex.c_str(), fragment.c_str(), error)) {
            error = "shadow program: " + error;
            return false;
        }
        depthLightViewProjection_[skinned] = depthPrograms_[skinned].Uniform("uLightViewProjection");
        BindJointBlock(depthPrograms_[skinned].Id());
    }
    glGenBuffers(1, &instanceBuffer_);
    glGenBuffers(1, &jointBuffer_);
    glBindBuffer(GL_UNIFORM_BUFFER, jointBuffer_);
    // Room for one full skin, so that the warm-up draws have a complete block bound before any
    // joints are uploaded.
    glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(engine::kMaxSkinJoints * sizeof(glm::mat4)), nullptr,
                 GL_DYNAMIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, kJointBinding, jointBuffer_);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    return true;
}

// Uploads a mesh on first use and returns the cached list afterwards. Items keep pointers to these
// lists, so meshes_ must not move its elements when it grows.
const ModelRenderer::Primitives& ModelRenderer::Upload(const std::shared_ptr<const engine::Model>& model,
                                                                      int mesh) {
    const auto key = std::make_pair(model.get(), mesh);
    if (auto found = meshes_.find(key); found != meshes_.end()) return found->second;
    // Were the model freed, a new one could get the same address and be served the old model's
    // meshes.
    if (std::find(held_.begin(), held_.end(), model) == held_.end()) held_.push_back(model);
    auto& primitives = meshes_[key];
    glm::vec3 low(0), high(0);
    bool any = false;
    for (const auto& source : model->meshes[static_cast<std::size_t>(mesh)].primitives) {
        // The first primitive seeds the box; starting from zero would stretch it to the origin.
        low = any ? glm::min(low, source.min) : source.min;
        high = any ? glm::max(high, source.max) : source.max;
        any = true;
    }
    // The sphere around the box: its midpoint and half its diagonal. A box from -1 to 1 on each
    // axis gives centre 0 and a radius of about 1.73.
    boundsOf_[key] = {(low + high) * 0.5f, glm::length(high - low) * 0.5f};
    for (const auto& source : model->meshes[static_cast<std::size_t>(mesh)].primitives) {
        // Empty primitives are left out, so the returned list can be empty, which GatherObject
        // checks for.
        if (source.vertices.empty() || source.indices.empty()) continue;
        GpuPrimitive p;
        p.material = source.material;
        p.skinned = source.skinned;
        p.indexCount = static_cast<GLsizei>(source.indices.size());
        glGenVertexArrays(1, &p.vao);
        glBindVertexArray(p.vao);
        glGenBuffers(1, &p.vertices);
        glBindBuffer(GL_ARRAY_BUFFER, p.vertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(source.vertices.size() * sizeof(engine::ModelVertex)),
                     source.vertices.data(), GL_STATIC_DRAW);
        PointModelVertices();
        glGenBuffers(1, &p.indices);
        // The vertex array records this binding, so the index buffer has to be bound while p.vao
        // is.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, p.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(source.indices.size() * sizeof(std::uint32_t)),
                     source.indices.data(), GL_STATIC_DRAW);
        primitives.push_back(p);
    }
    glBindVertexArray(0);
    return primitives;
}

// The model's picture as an sRGB texture with mipmaps; 0 (drawn untextured) when it does not decode.
GLuint ModelRenderer::ImageTexture(const std::shared_ptr<const engine::Model>& model, int image) {
    if (image < 0 || static_cast<std::size_t>(image) >= model->images.size()) return 0;
    const auto key = std::make_pair(model.get(), image);
    if (auto found = textures_.find(key); found != textures_.end()) return found->second;
    GLuint& texture = textures_[key];
    const auto& bytes = model->images[static_cast<std::size_t>(image)].bytes;
    const std::string_view picture(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Pictures are compared by content, so models that embed identical bytes share one texture.
    if (auto same = pictureTextures_.find(picture); same != pictureTextures_.end()) return texture = same->second;
    if (std::find(held_.begin(), held_.end(), model) == held_.end()) held_.push_back(model);
    // `picture` is a view of the model's own bytes, another reason to hold the model before using
    // it as a key.
    GLuint& shared = pictureTextures_[picture];
    SDL_Surface* loaded = bytes.empty() ? nullptr
                                        : IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    // On a little-endian machine this format lays the bytes out as R, G, B, A. The row length
    // handed on below is pitch / 4, as a pixel takes four bytes.
    SDL_Surface* rgba = loaded != nullptr ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
    if (loaded != nullptr) SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        log_.Error("model image " + std::to_string(image) + " does not decode (" + IMG_GetError() + "): drawn untextured");
        // Storing 0 under both keys means the picture is not decoded or logged again.
        return texture = shared = 0;
    }
    // A model's texture coordinates start at the picture's top row, which goes in first.
    texture = shared = MakeSceneTexture(rgba->w, rgba->h, rgba->pixels, rgba->pitch / 4);
    SDL_FreeSurface(rgba);
    return texture;
}

// Builds the triangle once. Its corners lie within 0.5 of the centre at depth 0.5, so under
// identity matrices it falls inside the clip volume.
GLuint ModelRenderer::WarmUpTriangle() {
    if (warmUpVao_ != 0) return warmUpVao_;
    engine::ModelVertex corners[3]{};
    corners[0].position = {-0.5f, -0.5f, 0.5f};
    corners[1].position = {0.5f, -0.5f, 0.5f};
    corners[2].position = {0.0f, 0.5f, 0.5f};
    for (auto& corner : corners) {
        corner.normal = {0, 0, -1};
        corner.color = glm::vec4(1);
        // The full weight goes to joint 0; with weights of zero the skinned programs would
        // collapse the triangle to nothing.
        corner.weights = {1, 0, 0, 0};
    }
    glGenVertexArrays(1, &warmUpVao_);
    glBindVertexArray(warmUpVao_);
    glGenBuffers(1, &warmUpVertices_);
    glBindBuffer(GL_ARRAY_BUFFER, warmUpVertices_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    PointModelVertices();
    glBindVertexArray(0);
    return warmUpVao_;
}

// Drivers may put off part of a program's compilation until it is first drawn with a given state.
// Drawing each built program here, with and without blending, moves that cost out of a regular
// frame.
void ModelRenderer::WarmUp(GLuint shadowMap) {
    const GLuint vao = WarmUpTriangle();
    const std::uint8_t texel[4] = {255, 255, 255, 255};
    const GLuint texture = MakeSceneTexture(1, 1, texel);
    const glm::mat4 identity(1.0f);
    const glm::vec4 white(1);
    const glm::vec3 black(0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);
    glBindVertexArray(vao);
    UploadInstances({identity});
    PointInstances(0);
    glBindBufferBase(GL_UNIFORM_BUFFER, kJointBinding, jointBuffer_);
    // Covers lighting without and with a shadow map. When shadowMap is 0 the two cases are the
    // same, and the break below ends the loop after one.
    for (const GLuint map : {0u, shadowMap}) {
        SceneLighting lighting;
        lighting.fog = true;
        lighting.shadowMap = map;
        for (auto& p : programs_) {
            // Masked programs that have not been built yet have no id and are passed over.
            if (p.program.Id() == 0) continue;
            glUseProgram(p.program.Id());
            glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(identity));
            glUniform4fv(p.baseColor, 1, glm::value_ptr(white));
            glUniform3fv(p.emissive, 1, glm::value_ptr(black));
            glUniform1f(p.alphaCutoff, -1.0f);
            glUniform1i(p.texture, 0);
            p.lighting.Set(lighting);
            glBindTexture(GL_TEXTURE_2D, texture);
            for (const bool blended : {false, true}) {
                if (blended) {
                    glEnable(GL_BLEND);
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                } else {
                    glDisable(GL_BLEND);
                }
                glDrawArrays(GL_TRIANGLES, 0, 3);
            }
        }
        if (shadowMap == 0) break;
    }
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glDeleteTextures(1, &texture);
}

// Does the same for the two depth programs, drawing into whichever framebuffer the caller has
// bound.
void ModelRenderer::WarmUpDepth() {
    glBindVertexArray(WarmUpTriangle());
    const glm::mat4 identity(1.0f);
    UploadInstances({identity});
    PointInstances(0);
    glBindBufferBase(GL_UNIFORM_BUFFER, kJointBinding, jointBuffer_);
    for (int variant = 0; variant < 2; ++variant) {
        glUseProgram(depthPrograms_[variant].Id());
        glUniformMatrix4fv(depthLightViewProjection_[variant], 1, GL_FALSE, glm::value_ptr(identity));
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindVertexArray(0);
}

// Clearing items_ leaves the pointers in order_ and runs_ stale, so each pass must refill both
// before reading them.
void ModelRenderer::Begin() {
    items_.clear();
    jointMatrices_.clear();
    jointsUploaded_ = false;
    skinned_ = 0;
    drawCalls_ = 0;
    triangles_ = 0;
}

// Adds to what is already gathered, so several roots can be collected after one Begin. The
// exclusion set is kept by pointer for the walk and must stay alive during it.
void ModelRenderer::Gather(engine::SceneObject& root, const std::unordered_set<const engine::SceneObject*>& excluded,
                           std::uint32_t layerMask) {
    excluded_ = &excluded;
    layerMask_ = layerMask;
    GatherObject(root);
}

// An inactive, dying or excluded object hides its whole subtree. An object outside the layer mask
// loses just its own renderers; its children are still visited.
void ModelRenderer::GatherObject(engine::SceneObject& object) {
    if (!object.ActiveInHierarchy() || object.IsDestroyRequested() || excluded_->contains(&object)) return;
    if ((layerMask_ & engine::Layers::Bit(object.Layer())) != 0) {
        for (const auto& renderer : object.GetComponents<engine::ModelMeshRenderer>()) {
            if (!renderer->Enabled() || !renderer->model || renderer->mesh < 0) continue;
            const auto& primitives = Upload(renderer->model, renderer->mesh);
            if (primitives.empty()) continue;
            // Tested after Upload, so a mesh that is fully faded out is already on the GPU when it
            // fades back in.
            if (renderer->alpha <= 0) continue;
            // Starts at level 0 with no joints (-1). A mesh that is even partly faded casts no
            // shadow.
            Item item{renderer->model, {&primitives}, 0, object.GetTransform().BlendedLocalToWorld(blend_), -1,
                      renderer->castShadows && renderer->alpha >= 1, renderer->alpha};
            const auto& source = renderer->model->meshes[static_cast<std::size_t>(renderer->mesh)];
            const auto& simpler = source.simpler;
            for (int level = 1; level < kLevels; ++level) {
                const auto index = static_cast<std::size_t>(level - 1);
                // The mesh's own switching threshold is preferred, with the engine's default where
                // it gives none.
                item.shownBelow[index] = index < source.shownBelow.size() ? source.shownBelow[index] : engine::kSimplerBelow[index];
                // Level 1 uses simpler[0], level 2 uses simpler[1]. With a single simpler mesh,
                // levels past 1 get -1 here and repeat level 1.
                const int mesh = index < simpler.size() ? simpler[index] : -1;
                const Primitives* found = mesh >= 0 ? &Upload(renderer->model, mesh) : nullptr;
                // A missing or empty level is drawn as the next finer one.
                item.levels[level] = found != nullptr && !found->empty() ? found : item.levels[level - 1];
            }
            // The lookup cannot miss, because Upload stores the bounds along with the mesh.
            const MeshBounds& bounds = boundsOf_.at(std::make_pair(renderer->model.get(), renderer->mesh));
            // Taken before a skin resets item.world, so distances for sorting and detail still
            // follow the node.
            item.centre = glm::vec3(item.world * glm::vec4(bounds.centre, 1));
            // The longest axis scale is applied to the radius: with a scale of (1, 2, 1), a radius
            // of 1 becomes 2.
            item.radius = bounds.radius * std::max({glm::length(glm::vec3(item.world[0])), glm::length(glm::vec3(item.world[1])),
                                                    glm::length(glm::vec3(item.world[2]))});
            if (renderer->skin >= 0) {
                const auto& skin = renderer->model->skins[static_cast<std::size_t>(renderer->skin)];
                // The joints place a skinned mesh; its own node's transform does not.
                item.world = glm::mat4(1);
                item.joints = static_cast<int>(jointMatrices_.size());
                for (std::size_t j = 0; j < renderer->joints.size() && j < skin.inverseBind.size(); ++j) {
                    // The joint's object may be gone by now; identity then takes the place of its
                    // transform.
                    auto joint = renderer->joints[j].lock();
                    const glm::mat4 world = joint ? joint->GetTransform().BlendedLocalToWorld(blend_) : glm::mat4(1);
                    // The inverse bind matrix takes a vertex from the bind pose into the joint's
                    // space, and the joint's world matrix then places it in the scene.
                    jointMatrices_.push_back(world * skin.inverseBind[j]);
                }
                // Each skin is padded with identities, or cut, to exactly kMaxSkinJoints matrices,
                // so BindJoints can bind a block of fixed size starting at item.joints.
                jointMatrices_.resize(static_cast<std::size_t>(item.joints) + engine::kMaxSkinJoints, glm::mat4(1));
                ++skinned_;
            }
            items_.push_back(item);
        }
    }
    const auto& children = object.Children();
    for (std::size_t i = 0; i < children.size(); ++i) GatherObject(*children[i]);
}

// The flag makes the second pass of a frame skip the upload. Gathering more skins after the first
// pass would therefore leave them without joints on the GPU.
void ModelRenderer::UploadJoints() {
    if (jointsUploaded_ || jointMatrices_.empty()) return;
    jointsUploaded_ = true;
    // Every skin's joints in one upload into fresh storage: writing a block that draws of this
    // frame still read would make a software GL finish them first, twice a frame (shadow, scene).
    glBindBuffer(GL_UNIFORM_BUFFER, jointBuffer_);
    glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(jointMatrices_.size() * sizeof(glm::mat4)),
                 jointMatrices_.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

// Needs an item with joints >= 0 and UploadJoints already run, as the offset is counted from the
// start of this frame's matrices.
void ModelRenderer::BindJoints(const Item& item) const {
    // Each skin's block starts at a multiple of 64 matrices (4 KiB), which meets any offset
    // alignment a driver asks for.
    glBindBufferRange(GL_UNIFORM_BUFFER, kJointBinding, jointBuffer_,
                      static_cast<GLintptr>(static_cast<std::size_t>(item.joints) * sizeof(glm::mat4)),
                      static_cast<GLsizeiptr>(engine::kMaxSkinJoints * sizeof(glm::mat4)));
}

// A shift of 1 gives the next coarser level, clamped so that the coarsest level stays where it is.
const ModelRenderer::Primitives& ModelRenderer::Item::Drawn(int shift) const {
    return *levels[std::min(level + shift, kLevels - 1)];
}

// Has to run after Gather and before the passes, since both read item.level; otherwise items stay
// at their finest level.
void ModelRenderer::ChooseDetail(const glm::mat4& view, const glm::mat4& projection) {
    // The share of the view's height that a sphere of radius r at distance d spans is
    // r / d * cot(half the field of view), and projection[1][1] holds that cotangent.
    const glm::vec3 eye(glm::inverse(view)[3]);
    // A projection that flips y has a negative entry here, hence the absolute value.
    const float scale = std::abs(projection[1][1]);
    for (Item& item : items_) {
        const float distance = glm::length(item.centre - eye);
        // With radius 1, distance 10 and a 60 degree view, the share is 1 * 1.73 / 10, or 0.173.
        // Thresholds of 0.2 and 0.1 would then select level 1. An eye inside the sphere counts as
        // a full view, which also avoids dividing by zero.
        const float seen = distance > item.radius ? item.radius * scale / distance : 1.0f;
        item.level = 0;
        while (item.level + 1 < kLevels && seen < item.shownBelow[item.level]) ++item.level;
    }
}

// Skinned items skip the test, because their joints can carry them away from the sphere computed
// from the node's transform.
bool ModelRenderer::Visible(const Item& item, const engine::ViewVolume& volume) {
    return item.joints >= 0 || volume.Contains(item.centre, item.radius);
}

// Without `only`, solid and blended primitives are drawn together, nearest item first. With it,
// primitives of the other kind are passed over.
void ModelRenderer::Draw(const glm::mat4& view, const glm::mat4& projection, const SceneLighting& lighting,
                         std::optional<Pass> only) {
    if (items_.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    // These models are drawn with clockwise front faces, the opposite of GL's default; it decides
    // both culling and the shader's normal flip.
    glFrontFace(GL_CW);
    glActiveTexture(GL_TEXTURE0);
    const Program* inUse = nullptr;
    UploadJoints();
    const glm::mat4 viewProjection = projection * view;
    const engine::ViewVolume volume(viewProjection);
    // Solid meshes near to far, so that what a nearer one hides fails the depth test before it
    // is shaded; see-through ones far to near, so that each blends over what lies behind it.
    const glm::vec3 eye(glm::inverse(view)[3]);
    const bool farFirst = only == Pass::Blended;
    order_.clear();
    for (const Item& item : items_) {
        if (!Visible(item, volume)) continue;
        const float distance = glm::length(item.centre - eye);
        // The sort is ascending, so negating the distance puts the farthest first: 10 and 3 become
        // -10 and -3.
        order_.emplace_back(farFirst ? -distance : distance, &item);
    }
    std::sort(order_.begin(), order_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Merging is limited to the opaque pass, because grouping equal meshes would break the
    // far-to-near order that blending relies on.
    MakeRuns(only == Pass::Opaque, 0);
    for (const Run& run : runs_) {
        const Item& item = *run.item;
        const bool skinned = item.joints >= 0;
        if (skinned) BindJoints(item);
        for (const auto& primitive : item.Drawn()) {
            const engine::ModelMaterial fallback;
            const engine::ModelMaterial& material =
                primitive.material >= 0 ? item.model->materials[static_cast<std::size_t>(primitive.material)] : fallback;
            // One item can mix solid and see-through materials, so the pass is decided per
            // primitive. Merged items have an alpha of at least 1, and joined runs are made in the
            // opaque pass alone, so the first item's value does for the whole run.
            const float alpha = lighting.alpha * item.alpha;
            const bool blended = material.alphaMode == engine::AlphaMode::Blend || alpha < 0.999f;
            if (only && (*only == Pass::Blended) != blended) continue;
            GLuint texture = 0;
            if (material.baseColorImage >= 0) texture = ImageTexture(item.model, material.baseColorImage);
            const Program& p = ProgramFor(skinned && primitive.skinned, texture != 0,
                                          material.alphaMode == engine::AlphaMode::Mask);
            if (inUse != &p) {
                // Uniforms stay with their program: what is the same for every mesh goes in once.
                glUseProgram(p.program.Id());
                glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
                glUniform1i(p.texture, 0);
                p.lighting.Set(lighting);
                inUse = &p;
            }
            p.lighting.SetAlpha(alpha);
            glUniform4fv(p.baseColor, 1, glm::value_ptr(material.baseColor));
            glUniform3fv(p.emissive, 1, glm::value_ptr(material.emissive));
            // Alpha does not go below 0, so -1 switches the cut-off test off for materials that
            // are not masked.
            glUniform1f(p.alphaCutoff, material.alphaMode == engine::AlphaMode::Mask ? material.alphaCutoff : -1.0f);
            if (texture != 0) glBindTexture(GL_TEXTURE_2D, texture);
            if (blended) {
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            } else {
                glDisable(GL_BLEND);
            }
            if (material.doubleSided) {
                glDisable(GL_CULL_FACE);
            } else {
                glEnable(GL_CULL_FACE);
            }
            glBindVertexArray(primitive.vao);
            PointInstances(run.first);
            glDrawElementsInstanced(GL_TRIANGLES, primitive.indexCount, GL_UNSIGNED_INT, nullptr, run.count);
            ++drawCalls_;
            // 36 indices drawn for 5 instances count as 60 triangles.
            triangles_ += primitive.indexCount / 3 * run.count;
        }
    }
    // Blending and culling vary by material, so both are switched off for whatever draws next.
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

// Groups order_ into runs and lays their transforms side by side, as in a counting sort. For A, B,
// A with merging, the counts are 2 and 1, the runs start at 0 and 2, and the buffer holds both A
// matrices before B. A run keeps the place of its first member, so near-to-far order holds
// approximately.
void ModelRenderer::MakeRuns(bool merge, int shift) {
    runs_.clear();
    runOf_.clear();
    runIndex_.clear();
    for (const auto& [key, item] : order_) {
        std::size_t index = runs_.size();
        // Skinned meshes have joints of their own, see-through ones an opacity of their own.
        if (merge && item->joints < 0 && item->alpha >= 1) index = runOf_.try_emplace(&item->Drawn(shift), index).first->second;
        // An index equal to the size means no earlier run took this mesh, so a new one starts.
        if (index == runs_.size()) runs_.push_back({item, 0, 0});
        ++runs_[index].count;
        runIndex_.push_back(index);
    }
    std::size_t first = 0;
    for (Run& run : runs_) {
        run.first = first;
        first += static_cast<std::size_t>(run.count);
        // The count is zeroed to serve as the write position in the next loop, which brings it
        // back to its full value.
        run.count = 0;
    }
    instances_.resize(first);
    for (std::size_t i = 0; i < order_.size(); ++i) {
        Run& run = runs_[runIndex_[i]];
        instances_[run.first + static_cast<std::size_t>(run.count++)] = order_[i].second->world;
    }
    UploadInstances(instances_);
}

void ModelRenderer::UploadInstances(const std::vector<glm::mat4>& transforms) {
    // Fresh storage each time: writing into storage that queued draws still read would make a
    // software GL finish them first.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // At least one matrix of storage is reserved, so an empty list still leaves a buffer with real
    // storage.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::max<std::size_t>(transforms.size(), 1) * sizeof(glm::mat4)),
                 nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(transforms.size() * sizeof(glm::mat4)), transforms.data());
}

// GL 3.3 has no base instance for draws, so the attribute pointers are moved to the run's first
// matrix instead. They are stored in the bound vertex array, which must therefore be the
// primitive's. For first 3 and column 2 the offset is 3 * 64 + 2 * 16 = 224 bytes.
void ModelRenderer::PointInstances(std::size_t first) const {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (GLuint column = 0; column < 4; ++column) {
        glVertexAttribPointer(kInstanceLocation + column, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                              reinterpret_cast<void*>(first * sizeof(glm::mat4) + column * sizeof(glm::vec4)));
    }
}

const ModelRenderer::Program& ModelRenderer::ProgramFor(bool skinned, bool textured, bool masked) {
    const int plain = (skinned ? 2 : 0) + (textured ? 1 : 0);
    if (!masked) return programs_[plain];
    // No model of the game cuts holes by alpha: these programs are built when first needed.
    Program& p = programs_[4 + plain];
    // One flag covers the four masked variants: after a failure no further build is tried, so the
    // error is logged once. Variants built earlier remain in use.
    if (p.program.Id() == 0 && !maskFailed_) {
        std::string error;
        if (!BuildProgram(p, skinned, textured, true, error)) {
            log_.Error("model program for masked materials: " + error + ": drawn without their cut-outs");
            maskFailed_ = true;
        }
    }
    return p.program.Id() != 0 ? p : programs_[plain];
}

// Also true when the casters lie outside the light's volume, since that test is made in DrawDepth.
bool ModelRenderer::HasCasters() const {
    return std::any_of(items_.begin(), items_.end(), [](const Item& item) { return item.castShadows; });
}

// Renders the casters from the light. The framebuffer, depth test and front-face winding are the
// caller's to set, as nothing here does so.
void ModelRenderer::DrawDepth(const glm::mat4& lightViewProjection) {
    UploadJoints();
    const engine::ViewVolume volume(lightViewProjection);
    order_.clear();
    for (const Item& item : items_) {
        // With no shading to save or blending to order, the result does not depend on sequence, so
        // a constant key is used and sorting is skipped.
        if (item.castShadows && Visible(item, volume)) order_.emplace_back(0.0f, &item);
    }
    // The shift must equal the one given to Drawn below, because runs are grouped by the mesh of
    // that level. Shadows use one level coarser than the view. Casters are opaque, so just the
    // skinned ones stay in runs of their own.
    MakeRuns(true, 1);
    for (const Run& run : runs_) {
        const Item& item = *run.item;
        const bool skinned = item.joints >= 0;
        if (skinned) BindJoints(item);
        for (const auto& primitive : item.Drawn(1)) {
            const int variant = skinned && primitive.skinned ? 1 : 0;
            // A primitive without a material counts as single-sided.
            const bool doubleSided =
                primitive.material >= 0 && item.model->materials[static_cast<std::size_t>(primitive.material)].doubleSided;
            if (doubleSided) {
                glDisable(GL_CULL_FACE);
            } else {
                glEnable(GL_CULL_FACE);
            }
            glUseProgram(depthPrograms_[variant].Id());
            glUniformMatrix4fv(depthLightViewProjection_[variant], 1, GL_FALSE, glm::value_ptr(lightViewProjection));
            glBindVertexArray(primitive.vao);
            PointInstances(run.first);
            glDrawElementsInstanced(GL_TRIANGLES, primitive.indexCount, GL_UNSIGNED_INT, nullptr, run.count);
            // Shadow draws add to the call count but not to triangles_, which covers the lit pass.
            ++drawCalls_;
        }
    }
    glBindVertexArray(0);
}

}  // namespace backend
