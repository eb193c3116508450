/*
 * Reads materials from JSON and gives them to mesh renderers, and converts mesh names to and from
 * their enum. The library keeps one shared Material per path, so renderers that name the same path
 * see the same object. A renderer that names none makes its own from its color and texture when
 * first asked.
 */
#include "engine/material.h"

#include <array>
#include <nlohmann/json.hpp>

#include "engine/app_context.h"
#include "engine/json_reader.h"

namespace engine {

using nlohmann::json;

namespace {

// The order has to match MeshKind's enumerators, since both conversions use the position as the
// enum value.
constexpr std::array<std::string_view, 6> kMeshNames{"cube", "sphere", "capsule", "cylinder", "plane", "quad"};

}  // namespace

void Material::SetMainTexture(std::string path) {
    mainTexture_ = std::move(path);
    // Without a texture the offset goes back to zero, so a texture set later does not inherit the
    // old one.
    if (mainTexture_.empty()) offset_ = {0, 0};
}

std::optional<glm::vec2> Material::MainTextureOffset() const {
    if (!HasMainTextureOffset()) return std::nullopt;
    return offset_;
}

bool Material::SetMainTextureOffset(glm::vec2 offset) {
    if (!HasMainTextureOffset()) return false;
    offset_ = offset;
    return true;
}

Material Material::Read(const JsonReader& in) {
    in.ExpectObject("a material must be a JSON object").OnlyMembers({"color", "texture", "offset"});
    Material material;
    material.color_ = in.Get("color", material.color_);
    material.mainTexture_ = in.Get("texture", std::string());
    if (auto offset = in.FindMember("offset")) {
        // Fails on the offset's own reader, so the message gives the offset's path.
        if (material.mainTexture_.empty()) offset->Fail("needs a \"texture\"");
        material.offset_ = offset->Get<glm::vec2>();
    }
    return material;
}

// --- MaterialLibrary ---

MaterialLibrary::MaterialLibrary(AppContext& context)
    : resources_(context.GetEngine().GetResources()), log_(context.GetEngine().GetLog()) {}

std::shared_ptr<Material> MaterialLibrary::Get(std::string_view path) {
    if (auto found = materials_.find(path); found != materials_.end()) return found->second;
    auto material = std::make_shared<Material>();
    auto loaded = LoadJsonDocument(resources_, log_, "material", path, &Material::Read);
    // When loading fails the default material stays and is cached as well, so the path is not read
    // again at the next call.
    if (loaded) *material = *loaded;
    materials_.emplace(std::string(path), material);
    return material;
}

// --- meshes ---

std::optional<MeshKind> MeshKindFromName(std::string_view name) {
    for (std::size_t i = 0; i < kMeshNames.size(); ++i) {
        if (kMeshNames[i] == name) return static_cast<MeshKind>(i);
    }
    return std::nullopt;
}

// Throws std::out_of_range for a value outside the table.
std::string_view MeshKindName(MeshKind kind) { return kMeshNames.at(static_cast<std::size_t>(kind)); }

void from_json(const json& j, MeshKind& kind) {
    // A value that is no string ends in the same error as an unknown name.
    const auto parsed = j.is_string() ? MeshKindFromName(j.get<std::string>()) : std::nullopt;
    if (!parsed) {
        throw json::type_error::create(302, "a mesh is one of cube, sphere, capsule, cylinder, plane, quad", &j);
    }
    kind = *parsed;
}

// --- MeshRenderer ---

void MeshRenderer::Register(ComponentRegistry& registry) {
    registry.Register<MeshRenderer>("MeshRenderer")
        .Field("mesh", &MeshRenderer::mesh)
        .Field("material", &MeshRenderer::material)
        .Field("color", &MeshRenderer::color)
        .Field("texture", &MeshRenderer::texture);
}

// Once shared_ is set it is returned as it is, whatever the fields have been changed to since.
const std::shared_ptr<Material>& MeshRenderer::SharedMaterial() {
    if (shared_) return shared_;
    if (!material.empty() && AppContext::HasCurrent()) {
        shared_ = AppContext::Current().Single<MaterialLibrary>().Get(material);
    } else {
        if (!material.empty()) GetEngine().GetLog().Error("material " + material + " needs an application context");
        shared_ = std::make_shared<Material>(color, texture);
    }
    return shared_;
}

}  // namespace engine
