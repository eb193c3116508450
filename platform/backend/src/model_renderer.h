#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/model.h"
#include "gl.h"
#include "gl_program.h"
#include "scene_renderer.h"

namespace engine {
class Log;
class ViewVolume;
class ModelMeshRenderer;
class SceneObject;
}  // namespace engine

namespace backend {

/// Draws the meshes of glTF models (ModelMeshRenderer components): rigid ones by their node's
/// transform, skinned ones on the GPU by their joints' (up to 64 joint matrices in a uniform
/// block). One program per feature set: textured or not, skinned or not (and cutting by alpha
/// or not). Rigid meshes are instanced: every solid copy of the same mesh version is one draw.
/// A mesh seen small is drawn as a simpler version of itself where its model has them. Meshes
/// and images go to the GPU on first use and stay while their model lives. Needs a current GL
/// context.
class ModelRenderer {
public:
    explicit ModelRenderer(engine::Log& log) : log_(log) {}
    ~ModelRenderer();
    ModelRenderer(const ModelRenderer&) = delete;
    ModelRenderer& operator=(const ModelRenderer&) = delete;

    bool Init(std::string& error);

    void Begin();
    /// How far between the last two ticks models are gathered (engine::Engine::DrawBlend).
    void SetBlend(float blend) { blend_ = blend; }
    /// Gathers the model meshes of `root` and its active descendants, except the subtrees at
    /// `excluded`, on a layer of `layerMask`.
    void Gather(engine::SceneObject& root, const std::unordered_set<const engine::SceneObject*>& excluded,
                std::uint32_t layerMask);
    /// Picks for each gathered mesh the version drawn from the camera of `view` (a simpler one
    /// where the mesh has them and is seen small, engine::ModelMesh::shownBelow); until it is called,
    /// each is drawn in full. The shadow pass draws a level simpler than the view does.
    void ChooseDetail(const glm::mat4& view, const glm::mat4& projection);
    /// Draws the gathered meshes, or only those of one pass.
    void Draw(const glm::mat4& view, const glm::mat4& projection, const SceneLighting& lighting,
              std::optional<Pass> only = std::nullopt);

    /// Draws the gathered meshes that cast shadows into the bound depth target.
    void DrawDepth(const glm::mat4& lightViewProjection);
    /// Whether anything gathered casts a shadow.
    bool HasCasters() const;

    /// Draws a triangle with every program and state a frame of models uses (opaque and blended,
    /// in the sun's shadow map `shadowMap` and out of it), as SceneRenderer::WarmUp does; the
    /// caller clears afterwards. WarmUpDepth does it for the shadow pass, into the bound target.
    void WarmUp(GLuint shadowMap);
    void WarmUpDepth();

    /// Since Begin: the shadow pass's and the lit pass's.
    int DrawCalls() const { return drawCalls_; }
    int Triangles() const { return triangles_; }
    int SkinnedMeshes() const { return skinned_; }
    int Textures() const { return static_cast<int>(pictureTextures_.size()); }

private:
    float blend_ = 1;
    struct GpuPrimitive {
        GLuint vao = 0, vertices = 0, indices = 0;
        GLsizei indexCount = 0;
        int material = -1;
        bool skinned = false;
    };
    using Primitives = std::vector<GpuPrimitive>;
    static constexpr int kLevels = 1 + static_cast<int>(std::size(engine::kSimplerBelow));
    struct Item {
        std::shared_ptr<const engine::Model> model;
        const Primitives* levels[kLevels]{};  // [0] the mesh itself, then its simpler versions
        int level = 0;  // the one the view draws
        const Primitives& Drawn(int shift = 0) const;
        glm::mat4 world;
        int joints = -1;  // first of its joint matrices in jointMatrices_, -1: rigid
        bool castShadows = true;
        float alpha = 1;      // the mesh's own opacity (a see-through ghost), times the scene's
        glm::vec3 centre{0};  // a sphere around it in world space, for culling
        float radius = 0;
        float shownBelow[kLevels - 1]{};  // when each simpler level is drawn (ModelMesh::shownBelow)
    };
    struct MeshBounds {
        glm::vec3 centre{0};
        float radius = 0;
    };
    struct Program {
        GlProgram program;
        GLint viewProjection = -1, baseColor = -1, emissive = -1, alphaCutoff = -1, texture = -1;
        LightingUniforms lighting;
    };

    const Primitives& Upload(const std::shared_ptr<const engine::Model>& model, int mesh);
    GLuint ImageTexture(const std::shared_ptr<const engine::Model>& model, int image);
    void GatherObject(engine::SceneObject& object);
    bool BuildProgram(Program& program, bool skinned, bool textured, bool masked, std::string& error);
    /// The program of a feature set; the masked ones are built on first use.
    const Program& ProgramFor(bool skinned, bool textured, bool masked);
    /// Uploads the joints of every skin gathered, once a pass.
    void UploadJoints();
    void BindJoints(const Item& item) const;
    /// Rigid meshes outside `volume` are left out; skinned ones (placed by joints) never are.
    static bool Visible(const Item& item, const engine::ViewVolume& volume);
    /// Puts the items of order_ into runs_ and their transforms into the instance buffer. With
    /// `merge`, solid rigid items drawing the same mesh version (the view's, `shift` levels
    /// simpler) share one run, drawn where the first of them stands in order_.
    void MakeRuns(bool merge, int shift);
    void UploadInstances(const std::vector<glm::mat4>& transforms);
    /// Points the bound vertex array's instance transforms at the instance buffer from `first`.
    void PointInstances(std::size_t first) const;
    /// A triangle of every attribute for the warm-up draws (made on first use).
    GLuint WarmUpTriangle();

    engine::Log& log_;
    Program programs_[8];  // by masked * 4 + skinned * 2 + textured
    bool maskFailed_ = false;
    GlProgram depthPrograms_[2];  // by skinned
    GLint depthLightViewProjection_[2]{-1, -1};
    GLuint instanceBuffer_ = 0;
    GLuint jointBuffer_ = 0;
    GLuint warmUpVao_ = 0, warmUpVertices_ = 0;
    std::map<std::pair<const engine::Model*, int>, std::vector<GpuPrimitive>> meshes_;
    std::map<std::pair<const engine::Model*, int>, GLuint> textures_;
    // One texture per distinct picture: models of one kit embed the same file (their bytes
    // live as long as held_ keeps their model).
    std::unordered_map<std::string_view, GLuint> pictureTextures_;
    std::map<std::pair<const engine::Model*, int>, MeshBounds> boundsOf_;  // in the mesh's own space
    // Keeps every uploaded model alive, so that a key's address is never reused by another.
    std::vector<std::shared_ptr<const engine::Model>> held_;
    const std::unordered_set<const engine::SceneObject*>* excluded_ = nullptr;
    std::uint32_t layerMask_ = 0xffffffffu;
    std::vector<Item> items_;
    std::vector<std::pair<float, const Item*>> order_;  // the order of a pass's draws
    /// One draw: the mesh version `item` shows, for `count` instances from `first` in the
    /// instance buffer.
    struct Run {
        const Item* item = nullptr;
        std::size_t first = 0;
        int count = 0;
    };
    std::vector<Run> runs_;
    std::unordered_map<const Primitives*, std::size_t> runOf_;
    std::vector<std::size_t> runIndex_;  // of each item of order_
    std::vector<glm::mat4> instances_;
    std::vector<glm::mat4> jointMatrices_;
    bool jointsUploaded_ = false;
    int drawCalls_ = 0;
    int triangles_ = 0;
    int skinned_ = 0;
};

}  // namespace backend
