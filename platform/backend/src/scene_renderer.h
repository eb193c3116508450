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
#include "scene_lighting.h"

namespace engine {
class SceneObject;
}

namespace backend {

class TextureCache;

/// Draws the active mesh renderers of scene trees, instanced: every mesh renderer of the same
/// mesh and texture is one draw call (opaque ones first, then the see-through ones blended),
/// lit as models are. Opaque solid shapes also cast the sun's shadow (not planes and quads,
/// which lie in the street, nor what a template marks "castShadows": false).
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
    /// Draws one of Draw's two passes (the opaque one first: it starts the count of draw calls),
    /// so that the sky can go in between, shaded only where the opaque scene left it showing.
    void DrawPass(const glm::mat4& view, const glm::mat4& projection, const SceneLighting& lighting, Pass pass);
    /// Draws the gathered shadow casters into the bound depth target (before Draw, same view).
    void DrawDepth(const glm::mat4& view, const glm::mat4& lightViewProjection);
    /// Whether anything gathered casts a shadow.
    bool HasCasters() const;
    /// Appends a sphere (centre, radius) around each gathered caster, `grow` larger.
    void CasterSpheres(std::vector<glm::vec4>& spheres, float grow) const;

    /// Draws a cube with each combination of state a frame uses (opaque and blended, plain and
    /// textured, in the sun's shadow map and out of it) into a viewport the caller clears
    /// afterwards: a software GL builds the code for each combination the first time it is
    /// drawn, a long stall inside a frame otherwise. `shadowMap` is the map frames sample.
    void WarmUp(GLuint shadowMap);
    /// The same for the shadow pass, into the bound depth target.
    void WarmUpDepth();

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
        bool casts = false;
        std::vector<Instance> instances;
        std::size_t first = 0;  // of its instances in the instance buffer, once uploaded
        float firstKey = 0;  // the sort key of its first instance once sorted
    };
    struct Mesh {
        GLuint vao = 0, vertices = 0, indices = 0;
        GLsizei indexCount = 0;
    };

    void GatherObject(engine::SceneObject& object, const std::unordered_set<const engine::SceneObject*>& excluded);
    void DrawPasses(const glm::mat4& view, const glm::mat4& projection, const SceneLighting& lighting, int firstPass,
                    int endPass);
    std::uint32_t layerMask_ = 0xffffffffu;
    float blend_ = 1;
    void DrawBatch(const Batch& batch);
    void SortForDrawing(const glm::mat4& view);
    /// Sorts and uploads the instances once a pass.
    void Upload(const glm::mat4& view);
    /// Binds the batch's mesh with its instance attributes pointing at its instances.
    void PointInstances(const Batch& batch) const;
    /// One opaque and one see-through cube, plain and textured with `texture`.
    void GatherWarmUp(GLuint texture);

    TextureCache& textures_;
    struct Program {
        GlProgram program;
        GLint view = -1, projection = -1, texture = -1;
        LightingUniforms lighting;
    };
    Program programs_[2];  // plain, textured
    GlProgram depthProgram_;
    GLint depthLightViewProjection_ = -1;
    bool uploaded_ = false;
    Mesh meshes_[6];
    GLuint instanceBuffer_ = 0;
    std::size_t instanceCapacity_ = 0;
    std::unordered_map<std::uint64_t, std::size_t> batchIndex_;
    std::vector<Batch> batches_;
    std::vector<std::pair<float, const Instance*>> keyed_;
    std::vector<Instance> sorted_;
    int drawCalls_ = 0;
    int instances_ = 0;
};

}  // namespace backend
