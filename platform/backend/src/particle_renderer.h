#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <unordered_set>
#include <vector>

#include "gl.h"
#include "gl_program.h"

namespace engine {
class SceneObject;
}

namespace backend {

/// Draws the live particles of the scene's emitters as round, camera-facing quads: every emitter
/// of one kind (see-through or glowing) in one instanced draw call. Its buffers only grow, so a
/// steady effect allocates nothing. Needs a current GL context.
class ParticleRenderer {
public:
    ParticleRenderer() = default;
    ~ParticleRenderer();
    ParticleRenderer(const ParticleRenderer&) = delete;
    ParticleRenderer& operator=(const ParticleRenderer&) = delete;

    bool Init(std::string& error);
    void Begin();
    void Gather(engine::SceneObject& root, const std::unordered_set<const engine::SceneObject*>& excluded,
                std::uint32_t layerMask);
    /// After the opaque scene: tested against its depth, writing none.
    void Draw(const glm::mat4& view, const glm::mat4& projection);

    int DrawCalls() const { return drawCalls_; }
    int Particles() const { return static_cast<int>(kinds_[0].size() + kinds_[1].size()); }

private:
    struct Instance {
        glm::vec3 position;
        float size;
        glm::vec4 color;
    };
    void GatherObject(engine::SceneObject& object);

    GlProgram program_;
    GLint view_ = -1, projection_ = -1;
    GLuint vao_ = 0, corners_ = 0, instances_ = 0;
    std::size_t capacity_ = 0;
    std::vector<Instance> kinds_[2];  // alpha, additive
    const std::unordered_set<const engine::SceneObject*>* excluded_ = nullptr;
    std::uint32_t layerMask_ = 0xffffffffu;
    int drawCalls_ = 0;
};

}  // namespace backend
