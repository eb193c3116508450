#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/component.h"

namespace engine {

class AppContext;
class ComponentRegistry;
class JsonReader;
class Log;
class Resources;

/// How a surface looks: a colour and an optional main texture. Shared: every renderer that
/// holds the same material sees a change to it (a scrolling road texture moves everywhere).
///
/// The main-texture offset belongs to the texture: a material without a main texture has no
/// offset (HasMainTextureOffset() is false, MainTextureOffset() is nothing) and refuses to take
/// one. Callers that may meet such a material ask first; nothing is logged.
class Material {
public:
    Material() = default;
    explicit Material(glm::vec4 color, std::string mainTexture = {})
        : color_(color), mainTexture_(std::move(mainTexture)) {}

    /// RGBA, 0 to 1, in the colours shown (sRGB); the renderer lights in linear light.
    glm::vec4 Color() const { return color_; }
    void SetColor(glm::vec4 color) { color_ = color; }

    /// Resource path of the main texture; empty for none.
    const std::string& MainTexture() const { return mainTexture_; }
    /// Setting an empty path removes the texture and its offset.
    void SetMainTexture(std::string path);

    bool HasMainTextureOffset() const { return !mainTexture_.empty(); }
    /// In texture widths, (0, 0) until set; nothing without a main texture.
    std::optional<glm::vec2> MainTextureOffset() const;
    /// False, and ignored, on a material without a main texture.
    bool SetMainTextureOffset(glm::vec2 offset);

    /// A material from {"color": [r, g, b, a], "texture": "Game/Tex/road", "offset": [u, v]}
    /// (every member optional); anything else fails the reader.
    static Material Read(const JsonReader& in);

private:
    glm::vec4 color_{1, 1, 1, 1};
    std::string mainTexture_;
    glm::vec2 offset_{0, 0};
};

/// Materials by resource path ("Game/Materials/road"), loaded once and shared by every renderer
/// that names them. A single of the application context.
class MaterialLibrary {
public:
    explicit MaterialLibrary(AppContext& context);

    /// The shared material at `path`; a missing or malformed one is logged once and yields a new
    /// white material, shared under that path too, so the objects still show.
    std::shared_ptr<Material> Get(std::string_view path);

private:
    Resources& resources_;
    Log& log_;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
};

enum class MeshKind { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

/// "cube", "sphere", "capsule", "cylinder", "plane", "quad"; nothing for another name.
std::optional<MeshKind> MeshKindFromName(std::string_view name);
std::string_view MeshKindName(MeshKind kind);
void from_json(const nlohmann::json& json, MeshKind& kind);  // throws for an unknown name

/// Draws one primitive mesh with a material. In a template either `material` names a shared
/// material by resource path, or `color` and `texture` give the object a material of its own:
///
///     {"type": "MeshRenderer", "mesh": "plane", "material": "Game/Materials/road"}
///     {"type": "MeshRenderer", "mesh": "sphere", "color": [1, 0.8, 0, 1]}
class MeshRenderer : public Component {
public:
    /// Adds "MeshRenderer" and its fields to `registry`.
    static void Register(ComponentRegistry& registry);

    /// A change once attached changes the object's extent: tell it with SceneObject::NoteExtentChanged.
    MeshKind mesh = MeshKind::Cube;
    /// Resource path of a shared material; empty: a material of its own from `color` and `texture`.
    std::string material;
    glm::vec4 color{1, 1, 1, 1};
    std::string texture;
    /// Whether an opaque solid shape casts the sun's shadow (flat and see-through ones never do).
    bool castShadows = true;

    /// The material drawn with, resolved on first use; never nullptr.
    const std::shared_ptr<Material>& SharedMaterial();
    void SetSharedMaterial(std::shared_ptr<Material> shared) { shared_ = std::move(shared); }

private:
    std::shared_ptr<Material> shared_;
};

}  // namespace engine
