#include "engine/material.h"

#include <array>
#include <nlohmann/json.hpp>

#include "engine/app_context.h"
#include "engine/json_glm.h"

namespace engine {

using nlohmann::json;

namespace {

constexpr std::array<std::string_view, 6> kMeshNames{"cube", "sphere", "capsule", "cylinder", "plane", "quad"};

}  // namespace

void Material::SetMainTexture(std::string path) {
    mainTexture_ = std::move(path);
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

std::optional<Material> Material::FromJson(const json& j, std::string& error) {
    if (!j.is_object()) {
        error = "a material must be a JSON object";
        return std::nullopt;
    }
    Material material;
    try {
        for (const auto& [key, value] : j.items()) {
            if (key == "color") {
                material.color_ = value.get<glm::vec4>();
            } else if (key == "texture") {
                material.mainTexture_ = value.get<std::string>();
            } else if (key == "offset") {
                material.offset_ = value.get<glm::vec2>();
            } else {
                error = "unknown member \"" + key + "\"";
                return std::nullopt;
            }
        }
    } catch (const json::exception& e) {
        error = e.what();
        return std::nullopt;
    }
    if (material.mainTexture_.empty() && j.contains("offset")) {
        error = "\"offset\" needs a \"texture\"";
        return std::nullopt;
    }
    return material;
}

// --- MaterialLibrary ---

MaterialLibrary::MaterialLibrary(AppContext& context)
    : resources_(context.GetEngine().GetResources()), log_(context.GetEngine().GetLog()) {}

std::shared_ptr<Material> MaterialLibrary::Get(std::string_view path) {
    if (auto found = materials_.find(path); found != materials_.end()) return found->second;
    auto material = std::make_shared<Material>();
    if (auto j = resources_.LoadJson(path)) {  // logs a missing or malformed file itself
        std::string error;
        if (auto loaded = Material::FromJson(*j, error)) {
            *material = *loaded;
        } else {
            log_.Error("material " + std::string(path) + " is malformed: " + error);
        }
    }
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

std::string_view MeshKindName(MeshKind kind) { return kMeshNames.at(static_cast<std::size_t>(kind)); }

void from_json(const json& j, MeshKind& kind) {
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
