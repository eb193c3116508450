#pragma once

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/material.h"
#include "gl.h"
#include "gl_program.h"

namespace engine {
class SceneObject;
}

namespace backend {

class TextureCache;

/// How a pass is lit and fogged.
struct SceneLighting {
    /// The way the light travels, in world space; normalised by the renderer.
    glm::vec3 lightDirection{-0.35f, -1.0f, 0.45f};
    glm::vec3 lightColor{0.85f, 0.85f, 0.85f};
    glm::vec3 ambient{0.2f, 0.2f, 0.2f};
    bool fog = false;
    glm::vec4 fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogStart = 0;
    float fogEnd = 300;
    /// Multiplies every surface's alpha (a graph holder fading with its UI).
    float alpha = 1;
    /// The sun's depth map (0: no shadows) and the matrix from world space to it.
    GLuint shadowMap = 0;
    glm::mat4 shadowMatrix{1.0f};
};

/// Draws the active mesh renderers of scene trees, instanced: every mesh renderer of the same
/// mesh and texture is one draw call (opaque ones first, then the see-through ones blended).
/// Needs a current GL context for everything after Init.
class SceneRenderer {
public:
    explicit SceneRenderer(TextureCache& textures) : textures_(textures) {}
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool Init(std::string& error);

    /// Starts a new pass: forgets the objects gathered for the last one.
    void Begin();
    /// How far between the last two ticks objects are gathered (engine::Engine::DrawBlend).
    void SetBlend(float blend) { blend_ = blend; }
    /// Gathers `root` and its active descendants, except the subtrees rooted at `excluded`.
    /// Only objects on a layer of `layerMask` are drawn (their children are still looked at).
    void Gather(engine::SceneObject& root, const std::unordered_set<const engine::SceneObject*>& excluded,
                std::uint32_t layerMask = 0xffffffffu);
    /// Draws what was gathered. The caller sets the viewport and clears.
    void Draw(const glm::mat4& view, const glm::mat4& projection, const SceneLighting& lighting);

    /// Draws a cube with each combination of state a frame uses (opaque and blended, plain and
    /// textured) into a viewport the caller clears afterwards: a software GL builds the code for
    /// each combination the first time it is drawn, a long stall inside a frame otherwise.
    void WarmUp();

    /// Draw calls of the last Draw, and instances gathered for it.
    int DrawCalls() const { return drawCalls_; }
    int Instances() const { return instances_; }

private:
    struct Instance {
        glm::mat4 model;
        glm::mat3 normal;
        glm::vec4 color;
        glm::vec2 offset;
    };
    struct Batch {
        engine::MeshKind mesh;
        GLuint texture = 0;
        bool transparent = false;
        std::vector<Instance> instances;
        float firstKey = 0;  // the sort key of its first instance once sorted
    };
    struct Mesh {
        GLuint vao = 0, vertices = 0, indices = 0;
        GLsizei indexCount = 0;
    };

    void GatherObject(engine::SceneObject& object, const std::unordered_set<const engine::SceneObject*>& excluded);
    std::uint32_t layerMask_ = 0xffffffffu;
    float blend_ = 1;
    void DrawBatch(const Batch& batch);
    void SortForDrawing(const glm::mat4& view);

    TextureCache& textures_;
    GlProgram program_;
    Mesh meshes_[6];
    GLuint instanceBuffer_ = 0;
    std::size_t instanceCapacity_ = 0;
    std::unordered_map<std::uint64_t, std::size_t> batchIndex_;
    std::vector<Batch> batches_;
    std::vector<std::pair<float, const Instance*>> keyed_;
    std::vector<Instance> sorted_;
    int drawCalls_ = 0;
    int instances_ = 0;
    struct {
        GLint view, projection, textured, lightDir, lightColor, ambient, fog, fogColor, fogStart, fogEnd, alpha, texture,
            shadows, shadowMap, shadowMatrix;
    } uniforms_{};
};

}  // namespace backend
