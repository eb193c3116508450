#include "scene_renderer.h"

#include "engine/layers.h"

#include <algorithm>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include "backend/meshes.h"
#include "engine/scene_object.h"
#include "texture_cache.h"

namespace backend {
namespace {

// Lighting is per vertex: a software rasteriser spends most of a frame shading fragments, and
// the primitives are smooth enough for it. Fog follows the interpolated distance per fragment,
// so long planes still fade evenly.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormal;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec2 iOffset;
uniform mat4 uView;
uniform mat4 uProjection;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform mat4 uShadowMatrix;
out vec3 vAmbient;
out vec3 vSun;
out vec4 vShadow;
out vec2 vUv;
out vec4 vColor;
out float vDistance;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vec4 eye = uView * world;
    gl_Position = uProjection * eye;
    float diffuse = max(dot(normalize(iNormal * aNormal), -uLightDir), 0.0);
    vAmbient = uAmbient;
    vSun = uLightColor * diffuse;
    vShadow = uShadowMatrix * world;
    vUv = aUv + iOffset;
    vColor = iColor;
    vDistance = length(eye.xyz);
}
)";

const char* kFragmentShader = R"(#version 330 core
in vec3 vAmbient;
in vec3 vSun;
in vec4 vShadow;
in vec2 vUv;
in vec4 vColor;
in float vDistance;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform bool uShadows;
uniform bool uTextured;
uniform bool uFog;
uniform vec4 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
uniform float uAlpha;
out vec4 fragColor;
void main() {
    vec4 base = vColor;
    if (uTextured) base *= texture(uTexture, vUv);
    float sunlit = 1.0;
    if (uShadows) {
        // The map's filtered comparison blends four texels: edges a texel or two soft, at the
        // cost of one lookup where a software rasteriser shades every pixel of the street.
        sunlit = texture(uShadowMap, vShadow.xyz / vShadow.w * 0.5 + 0.5);
    }
    vec3 lit = base.rgb * (vAmbient + vSun * sunlit);
    if (uFog) {
        // Linear fog as RenderSettings::FogAmount computes it.
        float amount = vDistance < uFogStart ? 0.0
                     : (uFogEnd <= uFogStart ? 1.0 : clamp((vDistance - uFogStart) / (uFogEnd - uFogStart), 0.0, 1.0));
        lit = mix(lit, uFogColor.rgb, amount);
    }
    fragColor = vec4(lit, base.a * uAlpha);
}
)";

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

bool SceneRenderer::Init(std::string& error) {
    if (!program_.Build(kVertexShader, kFragmentShader, error)) return false;
    const GLuint id = program_.Id();
    uniforms_ = {glGetUniformLocation(id, "uView"),      glGetUniformLocation(id, "uProjection"),
                 glGetUniformLocation(id, "uTextured"),  glGetUniformLocation(id, "uLightDir"),
                 glGetUniformLocation(id, "uLightColor"), glGetUniformLocation(id, "uAmbient"),
                 glGetUniformLocation(id, "uFog"),       glGetUniformLocation(id, "uFogColor"),
                 glGetUniformLocation(id, "uFogStart"),  glGetUniformLocation(id, "uFogEnd"),
                 glGetUniformLocation(id, "uAlpha"),     glGetUniformLocation(id, "uTexture"),
                 glGetUniformLocation(id, "uShadows"),   glGetUniformLocation(id, "uShadowMap"),
                 glGetUniformLocation(id, "uShadowMatrix")};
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
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        mesh.indexCount = static_cast<GLsizei>(data.indices.size());
        for (GLuint location = 3; location <= 11; ++location) {
            glEnableVertexAttribArray(location);
            glVertexAttribDivisor(location, 1);
        }
    }
    glBindVertexArray(0);
    return true;
}

void SceneRenderer::Begin() {
    batchIndex_.clear();
    batches_.clear();
    instances_ = 0;
}

void SceneRenderer::Gather(engine::SceneObject& root, const std::unordered_set<const engine::SceneObject*>& excluded,
                           std::uint32_t layerMask) {
    layerMask_ = layerMask;
    GatherObject(root, excluded);
}

void SceneRenderer::GatherObject(engine::SceneObject& object,
                                 const std::unordered_set<const engine::SceneObject*>& excluded) {
    if (!object.ActiveInHierarchy() || object.IsDestroyRequested() || excluded.contains(&object)) return;
    bool haveMatrix = false;
    glm::mat4 model{1.0f};
    const bool onMask = (layerMask_ & engine::Layers::Bit(object.Layer())) != 0;
    for (const auto& renderer : object.GetComponents<engine::MeshRenderer>()) {
        if (!onMask) break;
        if (!renderer->Enabled()) continue;
        if (!haveMatrix) {
            model = object.GetTransform().BlendedLocalToWorld(blend_);
            haveMatrix = true;
        }
        const auto& material = renderer->SharedMaterial();
        GLuint texture = 0;
        if (!material->MainTexture().empty()) {
            if (const Texture* found = textures_.Get(material->MainTexture())) texture = found->id;
        }
        const glm::vec4 color = material->Color();
        const bool transparent = color.a < 0.999f;
        const std::uint64_t key = (static_cast<std::uint64_t>(texture) << 8) |
                                  (static_cast<std::uint64_t>(renderer->mesh) << 1) | (transparent ? 1u : 0u);
        auto [slot, inserted] = batchIndex_.try_emplace(key, batches_.size());
        if (inserted) batches_.push_back({renderer->mesh, texture, transparent, {}});
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        batches_[slot->second].instances.push_back(
            {model, normal, color, material->MainTextureOffset().value_or(glm::vec2(0))});
        ++instances_;
    }
    // Children may be added by hooks run elsewhere; walking by index survives that.
    const auto& children = object.Children();
    for (std::size_t i = 0; i < children.size(); ++i) GatherObject(*children[i], excluded);
}

void SceneRenderer::WarmUp() {
    // A mipmapped, repeating picture as the scene's textures are.
    const std::uint8_t texels[4 * 4] = {255, 255, 255, 255, 200, 200, 200, 255, 200, 200, 200, 255, 255, 255, 255, 255};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    Begin();
    for (const bool transparent : {false, true}) {
        for (const GLuint id : {0u, texture}) {
            batches_.push_back({engine::MeshKind::Cube, id, transparent, {}});
            batches_.back().instances.push_back(
                {glm::mat4(0.5f), glm::mat3(1.0f), glm::vec4(1, 1, 1, transparent ? 0.5f : 1.0f), glm::vec2(0)});
        }
    }
    SceneLighting lighting;
    lighting.fog = true;
    Draw(glm::mat4(1.0f), glm::mat4(1.0f), lighting);
    Begin();
    glDeleteTextures(1, &texture);
}

void SceneRenderer::SortForDrawing(const glm::mat4& view) {
    // Opaque surfaces near to far, so that one hidden behind a nearer one fails the depth test
    // before it is shaded (a software rasteriser spends its frame shading); blended ones far to
    // near, so that each blends over what lies behind it.
    for (auto& batch : batches_) {
        keyed_.clear();
        for (auto& instance : batch.instances) {
            const float distance = glm::length(glm::vec3(view * instance.model[3]));
            keyed_.emplace_back(batch.transparent ? -distance : distance, &instance);
        }
        std::sort(keyed_.begin(), keyed_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        sorted_.clear();
        for (const auto& [key, instance] : keyed_) sorted_.push_back(*instance);
        batch.instances.swap(sorted_);
        batch.firstKey = keyed_.empty() ? 0.0f : keyed_.front().first;
    }
    std::stable_sort(batches_.begin(), batches_.end(),
                     [](const Batch& a, const Batch& b) { return a.firstKey < b.firstKey; });
}

void SceneRenderer::Draw(const glm::mat4& view, const glm::mat4& projection, const SceneLighting& lighting) {
    drawCalls_ = 0;
    if (batches_.empty()) return;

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
    for (const auto& batch : batches_) {
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset * sizeof(Instance)),
                        static_cast<GLsizeiptr>(batch.instances.size() * sizeof(Instance)), batch.instances.data());
        offset += batch.instances.size();
    }

    glUseProgram(program_.Id());
    glUniformMatrix4fv(uniforms_.view, 1, GL_FALSE, glm::value_ptr(view));
    glUniformMatrix4fv(uniforms_.projection, 1, GL_FALSE, glm::value_ptr(projection));
    const glm::vec3 direction = glm::normalize(lighting.lightDirection);
    glUniform3fv(uniforms_.lightDir, 1, glm::value_ptr(direction));
    glUniform3fv(uniforms_.lightColor, 1, glm::value_ptr(lighting.lightColor));
    glUniform3fv(uniforms_.ambient, 1, glm::value_ptr(lighting.ambient));
    glUniform1i(uniforms_.fog, lighting.fog ? 1 : 0);
    glUniform4fv(uniforms_.fogColor, 1, glm::value_ptr(lighting.fogColor));
    glUniform1f(uniforms_.fogStart, lighting.fogStart);
    glUniform1f(uniforms_.fogEnd, lighting.fogEnd);
    glUniform1f(uniforms_.alpha, lighting.alpha);
    glUniform1i(uniforms_.texture, 0);
    glUniform1i(uniforms_.shadowMap, 1);
    glUniform1i(uniforms_.shadows, lighting.shadowMap != 0 ? 1 : 0);
    glUniformMatrix4fv(uniforms_.shadowMatrix, 1, GL_FALSE, glm::value_ptr(lighting.shadowMatrix));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, lighting.shadowMap);
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    // The scene's axes are left-handed (the view matrix mirrors z), so front faces turn clockwise.
    glFrontFace(GL_CW);
    const bool fading = lighting.alpha < 0.999f;
    for (int pass = 0; pass < 2; ++pass) {
        const bool blended = pass == 1;
        if (blended) {
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        std::size_t base = 0;
        for (const auto& batch : batches_) {
            const std::size_t first = base;
            base += batch.instances.size();
            if ((batch.transparent || fading) != blended) continue;
            const Mesh& mesh = meshes_[static_cast<int>(batch.mesh)];
            glBindVertexArray(mesh.vao);
            const auto at = [&](std::size_t member) {
                return reinterpret_cast<void*>(first * sizeof(Instance) + member);
            };
            for (int column = 0; column < 4; ++column) {
                glVertexAttribPointer(static_cast<GLuint>(3 + column), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                      at(offsetof(Instance, model) + sizeof(glm::vec4) * static_cast<std::size_t>(column)));
            }
            for (int column = 0; column < 3; ++column) {
                glVertexAttribPointer(static_cast<GLuint>(7 + column), 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                      at(offsetof(Instance, normal) + sizeof(glm::vec3) * static_cast<std::size_t>(column)));
            }
            glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, color)));
            glVertexAttribPointer(11, 2, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, offset)));
            glUniform1i(uniforms_.textured, batch.texture != 0 ? 1 : 0);
            if (batch.texture != 0) glBindTexture(GL_TEXTURE_2D, batch.texture);
            glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(batch.instances.size()));
            ++drawCalls_;
        }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

}  // namespace backend
