/*
 * Draws the scene's primitive shapes with instancing, lit in colour and as depth for the sun's
 * shadow map. Begin empties the batches, Gather walks each root and groups its mesh renderers by
 * shape, texture, transparency and shadow casting, and the first draw afterwards sorts and uploads
 * them all. Later depth or colour draws reuse that upload, until Begin allows another. Each batch
 * remembers where its instances start in the one shared buffer, and the attribute pointers are
 * moved there before it is drawn.
 */
#include "scene_renderer.h"

#include "engine/layers.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include "backend/meshes.h"
#include "engine/scene_object.h"
#include "scene_texture.h"
#include "texture_cache.h"

namespace backend {
namespace {

// Lit per fragment as models are (kLightingGlsl). A material's colour is the colour its author
// saw, so it is decoded to linear light once per vertex; textures decode in the sampler (sRGB).
// Textured and plain shapes have programs of their own: a software GL runs both sides of a
// branch on a uniform, so a plain shape would pay for a texture lookup on every pixel.
const char* kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormal;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec2 iOffset;
uniform mat4 uView;
uniform mat4 uProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vShadow;
#ifdef TEXTURED
out vec2 vUv;
#endif
out vec4 vColor;
out float vDistance;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vec4 eye = uView * world;
    gl_Position = uProjection * eye;
    vWorld = world.xyz;
    vNormal = iNormal * aNormal;
    vShadow = (uShadowMatrix * world).xyz;
#ifdef TEXTURED
    vUv = aUv + iOffset;
#endif
    vColor = vec4(ToLinear(iColor.rgb), iColor.a);
    vDistance = length(eye.xyz);
}
)";

// Interpolation between vertices shortens normals, so they are normalised again per pixel. Fog is
// mixed in after ToShownFast because the fog colour is a shown colour, not linear light.
const char* kFragmentShader = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vShadow;
#ifdef TEXTURED
in vec2 vUv;
#endif
in vec4 vColor;
in float vDistance;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 base = vColor;
#ifdef TEXTURED
    base *= texture(uTexture, vUv);
#endif
    vec3 lit = Light(base.rgb, normalize(vNormal), vWorld, Sunlit(vShadow));
    fragColor = vec4(Fogged(ToShownFast(lit), vDistance), base.a * uAlpha);
}
)";

// Depth only, from the sun: the casters' instances into the shadow map.
const char* kDepthVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 iModel;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * (iModel * vec4(aPosition, 1.0));
}
)";

// Nothing to output: the rasteriser writes the depth by itself.
const char* kDepthFragmentShader = R"(#version 330 core
void main() {}
)";

// Flat shapes lying in the street would only shade themselves; see-through ones let the sun by.
bool Casts(const engine::MeshRenderer& renderer, engine::MeshKind mesh, bool transparent) {
    return renderer.castShadows && !transparent && mesh != engine::MeshKind::Plane && mesh != engine::MeshKind::Quad;
}

// Init makes buffers for the kinds listed here and stores them under the enum's value, by which
// the drawing code looks them up. A kind missing from the list would have no vertex array to draw
// with.
constexpr engine::MeshKind kKinds[] = {engine::MeshKind::Cube,     engine::MeshKind::Sphere, engine::MeshKind::Capsule,
                                       engine::MeshKind::Cylinder, engine::MeshKind::Plane,  engine::MeshKind::Quad};

}  // namespace

SceneRenderer::~SceneRenderer() {
    for (auto& mesh : meshes_) {
        if (mesh.vao != 0) glDeleteVertexArrays(1, &mesh.vao);
        if (mesh.vertices != 0) glDeleteBuffers(1, &mesh.vertices);
        if (mesh.indices != 0) glDeleteBuffers(1, &mesh.indices);
    }
    if (instanceBuffer_ != 0) glDeleteBuffers(1, &instanceBuffer_);
}

// Returns at the first program that fails, leaving its message in error and before any buffer or
// vertex array is made. The caller must not draw after a failure.
bool SceneRenderer::Init(std::string& error) {
    for (const bool textured : {false, true}) {
        // Slot 0 is the plain program and slot 1 the textured one; DrawPasses picks by the same
        // index.
        Program& p = programs_[textured ? 1 : 0];
        const std::string_view defines = textured ? "#define TEXTURED 1\n" : "";
        if (!p.program.Build(LitSource(defines, kVertexShader).c_str(), LitSource(defines, kFragmentShader).c_str(),
                             error)) {
            return false;
        }
        p.view = p.program.Uniform("uView");
        p.projection = p.program.Uniform("uProjection");
        p.texture = p.program.Uniform("uTexture");
        p.lighting.Find(p.program);
    }
    if (!depthProgram_.Build(kDepthVertexShader, kDepthFragmentShader, error)) {
        error = "shadow program: " + error;
        return false;
    }
    depthLightViewProjection_ = depthProgram_.Uniform("uLightViewProjection");
    glGenBuffers(1, &instanceBuffer_);
    for (engine::MeshKind kind : kKinds) {
        const MeshData data = BuildMesh(kind);
        Mesh& mesh = meshes_[static_cast<int>(kind)];
        glGenVertexArrays(1, &mesh.vao);
        glBindVertexArray(mesh.vao);
        glGenBuffers(1, &mesh.vertices);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        glGenBuffers(1, &mesh.indices);
        // The element buffer binding is stored in the vertex array bound above, so a draw needs to
        // bind only the vertex array to find its indices.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        mesh.indexCount = static_cast<GLsizei>(data.indices.size());
        // A matrix attribute takes one location per column: 3 to 6 hold the model matrix, 7 to 9
        // the normal matrix, 10 the colour and 11 the texture offset. Their pointers wait for
        // PointInstances, as they change with each batch.
        for (GLuint location = 3; location <= 11; ++location) {
            glEnableVertexAttribArray(location);
            glVertexAttribDivisor(location, 1);
        }
    }
    glBindVertexArray(0);
    return true;
}

// Must run before gathering again once something was drawn: sorting reorders batches_, so the
// positions in batchIndex_ no longer fit, and with uploaded_ still true new instances would never
// reach the buffer.
void SceneRenderer::Begin() {
    batchIndex_.clear();
    batches_.clear();
    instances_ = 0;
    uploaded_ = false;
}

void SceneRenderer::Gather(engine::SceneObject& root, const std::unordered_set<const engine::SceneObject*>& excluded,
                           std::uint32_t layerMask) {
    layerMask_ = layerMask;
    GatherObject(root, excluded);
}

void SceneRenderer::GatherObject(engine::SceneObject& object,
                                 const std::unordered_set<const engine::SceneObject*>& excluded) {
    // Ends the walk for the whole subtree. An object off the layer mask loses only its own
    // renderers, as its children may be on other layers.
    if (!object.ActiveInHierarchy() || object.IsDestroyRequested() || excluded.contains(&object)) return;
    bool haveMatrix = false;
    glm::mat4 model{1.0f};
    const bool onMask = (layerMask_ & engine::Layers::Bit(object.Layer())) != 0;
    for (const auto& renderer : object.GetComponents<engine::MeshRenderer>()) {
        if (!onMask) break;
        if (!renderer->Enabled()) continue;
        // Worked out at most once per object, and only if an enabled renderer needs it, so plain
        // grouping nodes cost no matrix.
        if (!haveMatrix) {
            model = object.GetTransform().BlendedLocalToWorld(blend_);
            haveMatrix = true;
        }
        const auto& material = renderer->SharedMaterial();
        GLuint texture = 0;
        if (!material->MainTexture().empty()) {
            // A picture that isn't found leaves texture at 0, and the shape is drawn by the plain
            // program in its material colour.
            if (const Texture* found = textures_.Get(material->MainTexture())) texture = found->id;
        }
        const glm::vec4 color = material->Color();
        const bool transparent = color.a < 0.999f;
        const bool casts = Casts(*renderer, renderer->mesh, transparent);
        // Packs what must match for instances to share a draw call: bit 0 transparent, bit 1
        // casts, the mesh from bit 2 and the texture from bit 8. Texture 5 with mesh value 1,
        // opaque and casting, gives 1280 + 4 + 2 = 1286. Mesh values must stay below 64 or they
        // would run into the texture's bits.
        const std::uint64_t key = (static_cast<std::uint64_t>(texture) << 8) |
                                  (static_cast<std::uint64_t>(renderer->mesh) << 2) | (casts ? 2u : 0u) |
                                  (transparent ? 1u : 0u);
        // An existing key returns the slot of its batch; a new one records the index that the
        // push_back below is about to fill.
        auto [slot, inserted] = batchIndex_.try_emplace(key, batches_.size());
        if (inserted) batches_.push_back({renderer->mesh, texture, transparent, casts, {}});
        // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2
        // halves a normal's x part. The length it leaves is evened out in the fragment shader.
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        batches_[slot->second].instances.push_back(
            {model, normal, color, material->MainTextureOffset().value_or(glm::vec2(0))});
        ++instances_;
    }
    // Children may be added by hooks run elsewhere; walking by index survives that.
    const auto& children = object.Children();
    for (std::size_t i = 0; i < children.size(); ++i) GatherObject(*children[i], excluded);
}

// Makes one cube for each pairing of opaque or see-through with untextured or textured, so that a
// draw goes through both programs in both blend states. It bypasses batchIndex_, so Begin has to
// run before real objects are gathered.
void SceneRenderer::GatherWarmUp(GLuint texture) {
    Begin();
    for (const bool transparent : {false, true}) {
        for (const GLuint id : {0u, texture}) {
            batches_.push_back({engine::MeshKind::Cube, id, transparent, !transparent, {}});
            batches_.back().instances.push_back(
                {glm::mat4(0.5f), glm::mat3(1.0f), glm::vec4(1, 1, 1, transparent ? 0.5f : 1.0f), glm::vec2(0)});
        }
    }
}

void SceneRenderer::WarmUp(GLuint shadowMap) {
    // A mipmapped, repeating sRGB picture as the scene's textures are.
    const std::uint8_t texels[4 * 4] = {255, 255, 255, 255, 200, 200, 200, 255, 200, 200, 200, 255, 255, 255, 255, 255};
    const GLuint texture = MakeSceneTexture(2, 2, texels);
    // One round without a shadow map and one with it; if there is no map the first round is
    // enough. Gathering anew each round also resets the upload.
    for (const GLuint map : {0u, shadowMap}) {
        GatherWarmUp(texture);
        SceneLighting lighting;
        lighting.fog = true;
        lighting.shadowMap = map;
        Draw(glm::mat4(1.0f), glm::mat4(1.0f), lighting);
        if (shadowMap == 0) break;
    }
    // Drops the batches that still name the texture before it is deleted.
    Begin();
    glDeleteTextures(1, &texture);
}

// Only the opaque cubes cast, so only they are drawn. The caller must have the depth target bound;
// the view matters for sorting alone.
void SceneRenderer::WarmUpDepth() {
    GatherWarmUp(0);
    DrawDepth(glm::mat4(1.0f), glm::mat4(1.0f));
    Begin();
}

void SceneRenderer::SortForDrawing(const glm::mat4& view) {
    // Opaque surfaces near to far, so that one hidden behind a nearer one fails the depth test
    // before it is shaded (a software rasteriser spends its frame shading); blended ones far to
    // near, so that each blends over what lies behind it.
    for (auto& batch : batches_) {
        // Scratch lists kept as members, so their storage is reused from batch to batch and frame
        // to frame.
        keyed_.clear();
        for (auto& instance : batch.instances) {
            const float distance = glm::length(glm::vec3(view * instance.model[3]));
            // Negating the distance lets one ascending sort serve both orders: blended instances
            // at 3 and 8 get -3 and -8, so the one at 8 comes first. The pointers refer into
            // batch.instances, which must not change until they have been copied out below.
            keyed_.emplace_back(batch.transparent ? -distance : distance, &instance);
        }
        std::sort(keyed_.begin(), keyed_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        sorted_.clear();
        for (const auto& [key, instance] : keyed_) sorted_.push_back(*instance);
        batch.instances.swap(sorted_);
        // After sorting this is the nearest distance of an opaque batch or the negated farthest of
        // a blended one, and it decides the order of the batches.
        batch.firstKey = keyed_.empty() ? 0.0f : keyed_.front().first;
    }
    // Batches with equal keys keep the order in which they were gathered. Blended batches land
    // ahead of opaque ones here, but the passes filter them apart.
    std::stable_sort(batches_.begin(), batches_.end(),
                     [](const Batch& a, const Batch& b) { return a.firstKey < b.firstKey; });
}

// Appends to spheres without clearing it, with the centre in xyz and the radius in w.
void SceneRenderer::CasterSpheres(std::vector<glm::vec4>& spheres, float grow) const {
    for (const auto& batch : batches_) {
        if (!batch.casts) continue;
        for (const auto& instance : batch.instances) {
            // Every shape lies within a unit of its centre along each of its own axes.
            const float reach = glm::length(glm::vec3(instance.model[0])) + glm::length(glm::vec3(instance.model[1])) +
                                glm::length(glm::vec3(instance.model[2]));
            // The sum of the axis lengths bounds any point of the shape, however the axes are
            // turned: scales of 2, 1 and 1 give a reach of 4. It is generous, never too small.
            spheres.emplace_back(glm::vec3(instance.model[3]), reach + grow);
        }
    }
}

bool SceneRenderer::HasCasters() const {
    return std::any_of(batches_.begin(), batches_.end(), [](const Batch& batch) { return batch.casts; });
}

// The first draw after Begin fixes the order for all that follow, so its view should be the one
// the colour passes use. DrawDepth therefore takes the camera's view besides the sun's matrix.
void SceneRenderer::Upload(const glm::mat4& view) {
    if (uploaded_) return;
    uploaded_ = true;
    SortForDrawing(view);

    // Every instance in one upload; each batch then points its instance attributes at its part.
    std::size_t total = 0;
    for (const auto& batch : batches_) total += batch.instances.size();
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Fresh storage for every upload: writing into storage that draws of this frame still read
    // would make the driver finish them first (graph holders draw the scene again in the UI).
    instanceCapacity_ = std::max(total, instanceCapacity_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(Instance)), nullptr,
                 GL_STREAM_DRAW);
    std::size_t offset = 0;
    for (auto& batch : batches_) {
        // Counted in instances, not bytes: batches of 3 and 5 start at 0 and 3. This has to follow
        // the sort, which changes the order of the batches.
        batch.first = offset;
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset * sizeof(Instance)),
                        static_cast<GLsizeiptr>(batch.instances.size() * sizeof(Instance)), batch.instances.data());
        offset += batch.instances.size();
    }
}

// The instanced draw calls used here have no argument for a first instance, so the batch's start
// goes into the byte offset of every instance attribute. The pointers stay in the mesh's vertex
// array, which batches of the same shape share, so this runs before each draw.
void SceneRenderer::PointInstances(const Batch& batch) const {
    const Mesh& mesh = meshes_[static_cast<int>(batch.mesh)];
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);  // the models' passes bind their own between ours
    const auto at = [&](std::size_t member) { return reinterpret_cast<void*>(batch.first * sizeof(Instance) + member); };
    for (int column = 0; column < 4; ++column) {
        glVertexAttribPointer(static_cast<GLuint>(3 + column), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              at(offsetof(Instance, model) + sizeof(glm::vec4) * static_cast<std::size_t>(column)));
    }
    // The normal matrix is stored as three packed vec3 columns, so each column lies 12 bytes after
    // the last.
    for (int column = 0; column < 3; ++column) {
        glVertexAttribPointer(static_cast<GLuint>(7 + column), 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              at(offsetof(Instance, normal) + sizeof(glm::vec3) * static_cast<std::size_t>(column)));
    }
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, color)));
    glVertexAttribPointer(11, 2, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, offset)));
}

void SceneRenderer::DrawDepth(const glm::mat4& view, const glm::mat4& lightViewProjection) {
    if (batches_.empty()) return;
    Upload(view);
    glUseProgram(depthProgram_.Id());
    glUniformMatrix4fv(depthLightViewProjection_, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    glEnable(GL_CULL_FACE);  // every solid shape is closed
    for (const auto& batch : batches_) {
        if (!batch.casts) continue;
        PointInstances(batch);
        glDrawElementsInstanced(GL_TRIANGLES, meshes_[static_cast<int>(batch.mesh)].indexCount, GL_UNSIGNED_INT,
                                nullptr, static_cast<GLsizei>(batch.instances.size()));
    }
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

// Runs both passes in one go, for callers with nothing to draw between opaque and blended
// surfaces.
void SceneRenderer::Draw(const glm::mat4& view, const glm::mat4& projection, const SceneLighting& lighting) {
    drawCalls_ = 0;
    DrawPasses(view, projection, lighting, 0, 2);
}

void SceneRenderer::DrawPass(const glm::mat4& view, const glm::mat4& projection, const SceneLighting& lighting,
                             Pass pass) {
    // The count starts over with the opaque pass and the blended one adds to it, so DrawCalls
    // covers both only if opaque is drawn first. Depth draws aren't counted.
    if (pass == Pass::Opaque) drawCalls_ = 0;
    const int index = pass == Pass::Opaque ? 0 : 1;
    DrawPasses(view, projection, lighting, index, index + 1);
}

void SceneRenderer::DrawPasses(const glm::mat4& view, const glm::mat4& projection, const SceneLighting& lighting,
                               int firstPass, int endPass) {
    if (batches_.empty()) return;
    Upload(view);

    // Uniforms stay with their program: each is set up once a pass, when first used.
    const Program* inUse = nullptr;
    bool set[2] = {false, false};
    const auto use = [&](bool textured) {
        const int index = textured ? 1 : 0;
        const Program& p = programs_[index];
        // Neighbouring batches often share a program; switching and uniform uploads are skipped
        // when nothing changed.
        if (inUse == &p) return;
        glUseProgram(p.program.Id());
        inUse = &p;
        if (set[index]) return;
        set[index] = true;
        glUniformMatrix4fv(p.view, 1, GL_FALSE, glm::value_ptr(view));
        glUniformMatrix4fv(p.projection, 1, GL_FALSE, glm::value_ptr(projection));
        glUniform1i(p.texture, 0);
        p.lighting.Set(lighting);
    };

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    // The scene's axes are left-handed (the view matrix mirrors z), so front faces turn clockwise.
    glFrontFace(GL_CW);
    // When the whole scene fades, even opaque surfaces have to blend.
    const bool fading = lighting.alpha < 0.999f;
    for (int pass = firstPass; pass < endPass; ++pass) {
        const bool blended = pass == 1;
        if (blended) {
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            // Blended surfaces are still hidden by nearer opaque ones but must not hide each
            // other.
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        for (const auto& batch : batches_) {
            // At alpha 0.5 every batch counts as blended: the opaque pass draws none and the
            // blended pass draws all. At alpha 1 the batch's own flag decides.
            if ((batch.transparent || fading) != blended) continue;
            PointInstances(batch);
            use(batch.texture != 0);
            // Goes to unit 0, which uTexture reads and which Set leaves active after binding the
            // shadow map.
            if (batch.texture != 0) glBindTexture(GL_TEXTURE_2D, batch.texture);
            glDrawElementsInstanced(GL_TRIANGLES, meshes_[static_cast<int>(batch.mesh)].indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(batch.instances.size()));
            ++drawCalls_;
        }
    }
    // Puts back the states that later drawing would trip over, above all the depth mask, without
    // which a clear leaves the old depth in place.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

}  // namespace backend
