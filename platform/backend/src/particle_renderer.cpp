/*
 * Turns the scene's live particles into per-instance records and draws them with at most two
 * instanced calls. After a successful Init, a frame runs Begin, then Gather for each root, then
 * Draw. The walk fills two CPU lists, see-through particles in kinds_[0] and glowing ones in
 * kinds_[1]; Draw copies them back to back into one buffer. The lists keep their contents until
 * the next Begin, so the counts can still be read after drawing.
 */
#include "particle_renderer.h"

#include <glm/gtc/type_ptr.hpp>

#include "engine/layers.h"
#include "engine/particles.h"
#include "engine/scene_object.h"

namespace backend {
namespace {

// GLSL indexes a matrix by column first, so uView[0][0], uView[1][0], uView[2][0] is the first row
// of the view matrix. With no scale in the view, that row is the camera's right axis in world
// space.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uView;
uniform mat4 uProjection;
out vec2 vCorner;
out vec4 vColor;
void main() {
    // The camera's right and up axes in world space: the quad always faces the viewer.
    vec3 right = vec3(uView[0][0], uView[1][0], uView[2][0]);
    vec3 up = vec3(uView[0][1], uView[1][1], uView[2][1]);
    vec3 world = iPositionSize.xyz + (right * aCorner.x + up * aCorner.y) * iPositionSize.w;
    gl_Position = uProjection * uView * vec4(world, 1.0);
    vCorner = aCorner;
    vColor = iColor;
}
)";

const char* kFragmentShader = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float round = smoothstep(0.5, 0.25, length(vCorner));
    if (round <= 0.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * round);
}
)";

}  // namespace

ParticleRenderer::~ParticleRenderer() {
    if (vao_ != 0) glDeleteVertexArrays(1, &vao_);
    if (corners_ != 0) glDeleteBuffers(1, &corners_);
    if (instances_ != 0) glDeleteBuffers(1, &instances_);
}

bool ParticleRenderer::Init(std::string& error) {
    if (!program_.Build(kVertexShader, kFragmentShader, error)) {
        error = "particle program: " + error;
        return false;
    }
    view_ = program_.Uniform("uView");
    projection_ = program_.Uniform("uProjection");
    // Two triangles of a unit square around the origin, so an instance's size is the quad's full
    // width: size 2 reaches 1 world unit to each side.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &corners_);
    glBindBuffer(GL_ARRAY_BUFFER, corners_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &instances_);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    // Only the enables and divisors are set here; the pointers depend on where each kind starts in
    // the frame's buffer, so Draw sets them. Divisor 1 advances the attribute once per quad
    // instead of once per corner.
    glEnableVertexAttribArray(1);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
    return true;
}

void ParticleRenderer::Begin() {
    kinds_[0].clear();
    kinds_[1].clear();
    drawCalls_ = 0;
}

void ParticleRenderer::Gather(engine::SceneObject& root, const std::unordered_set<const engine::SceneObject*>& excluded,
                              std::uint32_t layerMask) {
    // Only the address is kept, so the caller's set must stay alive and unchanged during the walk.
    excluded_ = &excluded;
    layerMask_ = layerMask;
    GatherObject(root);
}

void ParticleRenderer::GatherObject(engine::SceneObject& object) {
    // Returning here drops the whole subtree, while a layer outside the mask skips just this
    // object's own emitters and still visits its children.
    if (!object.ActiveInHierarchy() || object.IsDestroyRequested() || excluded_->contains(&object)) return;
    if ((layerMask_ & engine::Layers::Bit(object.Layer())) != 0) {
        for (const auto& emitter : object.GetComponents<engine::ParticleEmitter>()) {
            if (!emitter->Enabled()) continue;
            auto& into = kinds_[emitter->Additive() ? 1 : 0];
            for (const auto& particle : emitter->Live()) {
                into.push_back({particle.position, emitter->SizeOf(particle), emitter->ColorOf(particle)});
            }
        }
    }
    const auto& children = object.Children();
    for (std::size_t i = 0; i < children.size(); ++i) GatherObject(*children[i]);
}

void ParticleRenderer::Draw(const glm::mat4& view, const glm::mat4& projection) {
    const std::size_t total = kinds_[0].size() + kinds_[1].size();
    if (total == 0) return;
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    if (total > capacity_) capacity_ = total;
    // Null data asks for fresh storage, so the copies below need not wait for draws still reading
    // the old one. The size is the largest total so far: after a frame of 500 particles, one of
    // 200 still asks for 500.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(Instance)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(kinds_[0].size() * sizeof(Instance)), kinds_[0].data());
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(kinds_[0].size() * sizeof(Instance)),
                    static_cast<GLsizeiptr>(kinds_[1].size() * sizeof(Instance)), kinds_[1].data());
    glUseProgram(program_.Id());
    glUniformMatrix4fv(view_, 1, GL_FALSE, glm::value_ptr(view));
    glUniformMatrix4fv(projection_, 1, GL_FALSE, glm::value_ptr(projection));
    glBindVertexArray(vao_);
    glEnable(GL_DEPTH_TEST);
    // If particles wrote depth, a near quad would cut out those behind it that are drawn later.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    std::size_t first = 0;
    for (int kind = 0; kind < 2; ++kind) {
        const std::size_t count = kinds_[kind].size();
        if (count > 0) {
            if (kind == 1) {
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);  // glows: adds light
            } else {
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            }
            const auto at = [&](std::size_t member) { return reinterpret_cast<void*>(first * sizeof(Instance) + member); };
            // Four floats are read from position on, so the size that follows it in Instance
            // arrives as iPositionSize.w. With 3 see-through particles, the glowing ones start at
            // byte 3 * sizeof(Instance).
            glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, position)));
            glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, color)));
            glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(count));
            ++drawCalls_;
        }
        first += count;
    }
    glDisable(GL_BLEND);
    // glClear obeys the depth mask too, so leaving it off would stop a later clear from resetting
    // depth.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

}  // namespace backend
