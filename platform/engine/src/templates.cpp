#include "engine/templates.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/app_context.h"
#include "engine/json_glm.h"
#include "engine/model_instance.h"
#include "engine/model_library.h"
#include "engine/resources.h"

namespace engine {

using nlohmann::json;

namespace {

bool ParseNode(const json& j, const std::string& where, Template::Node& node, std::string& error);

bool Fail(std::string& error, const std::string& where, const std::string& what) {
    error = (where.empty() ? "/" : where) + ": " + what;
    return false;
}

bool ParseComponent(const json& j, const std::string& where, Template::ComponentSpec& spec, std::string& error) {
    if (!j.is_object()) return Fail(error, where, "a component must be an object");
    auto type = j.find("type");
    if (type == j.end() || !type->is_string() || type->get<std::string>().empty()) {
        return Fail(error, where, "a component needs a \"type\" name");
    }
    spec.type = type->get<std::string>();
    spec.fields = json::object();
    for (const auto& [key, value] : j.items()) {
        if (key == "type") continue;
        if (key == "enabled") {
            if (!value.is_boolean()) return Fail(error, where + "/enabled", "must be true or false");
            spec.enabled = value.get<bool>();
            continue;
        }
        spec.fields[key] = value;
    }
    return true;
}

bool ParseNode(const json& j, const std::string& where, Template::Node& node, std::string& error) {
    if (!j.is_object()) return Fail(error, where, "an object node must be a JSON object");
    try {
        for (const auto& [key, value] : j.items()) {
            const std::string at = where + "/" + key;
            if (key == "name") {
                node.name = value.get<std::string>();
            } else if (key == "active") {
                node.active = value.get<bool>();
            } else if (key == "layer") {
                node.layer = value.get<std::string>();
            } else if (key == "tag") {
                node.tag = value.get<std::string>();
            } else if (key == "model") {
                node.model = value.get<std::string>();
                if (!Resources::IsSafePath(node.model)) return Fail(error, at, "must be a relative resource path");
            } else if (key == "position") {
                node.position = value.get<glm::vec3>();
            } else if (key == "rotation") {
                // Euler angles in degrees, or a quaternion [x, y, z, w].
                if (value.is_array() && value.size() == 4) {
                    node.rotation = glm::normalize(value.get<glm::quat>());
                } else {
                    node.rotation = Transform::QuatFromEuler(value.get<glm::vec3>());
                }
            } else if (key == "scale") {
                node.scale = value.is_number() ? glm::vec3(value.get<float>()) : value.get<glm::vec3>();
            } else if (key == "components") {
                if (!value.is_array()) return Fail(error, at, "must be an array");
                for (std::size_t i = 0; i < value.size(); ++i) {
                    Template::ComponentSpec spec;
                    if (!ParseComponent(value[i], at + "/" + std::to_string(i), spec, error)) return false;
                    node.components.push_back(std::move(spec));
                }
            } else if (key == "children") {
                if (!value.is_array()) return Fail(error, at, "must be an array");
                for (std::size_t i = 0; i < value.size(); ++i) {
                    Template::Node child;
                    if (!ParseNode(value[i], at + "/" + std::to_string(i), child, error)) return false;
                    node.children.push_back(std::move(child));
                }
            } else {
                return Fail(error, at, "unknown member");
            }
        }
    } catch (const json::exception& e) {
        return Fail(error, where, e.what());
    }
    return true;
}

// Every component type must be registered and every field must take its value: checked on a
// throwaway instance, so that instantiating never meets a bad field.
bool CheckComponents(const Template::Node& node, const ComponentRegistry& registry, std::string& error) {
    for (const auto& spec : node.components) {
        const auto* type = registry.Find(spec.type);
        if (type == nullptr) {
            error = "component type not registered: " + spec.type;
            return false;
        }
        auto probe = type->create();
        for (const auto& [field, value] : spec.fields.items()) {
            auto setter = type->fields.find(field);
            if (setter == type->fields.end()) {
                error = spec.type + " has no field \"" + field + "\"";
                return false;
            }
            try {
                setter->second(*probe, value);
            } catch (const json::exception& e) {
                error = spec.type + "." + field + ": " + e.what();
                return false;
            }
        }
    }
    for (const auto& child : node.children) {
        if (!CheckComponents(child, registry, error)) return false;
    }
    return true;
}

}  // namespace

std::optional<Template> Template::Parse(const json& json, std::string path, std::string& error) {
    Template result;
    result.path_ = std::move(path);
    if (!ParseNode(json, "", result.root_, error)) return std::nullopt;
    if (result.root_.name.empty()) {
        const auto slash = result.path_.rfind('/');
        result.root_.name = slash == std::string::npos ? result.path_ : result.path_.substr(slash + 1);
    }
    return result;
}

std::shared_ptr<const Template> Templates::Load(std::string_view path) const {
    auto json = engine_.GetResources().LoadJson(path);  // logs a missing or malformed file itself
    if (!json) return nullptr;
    std::string error;
    auto parsed = Template::Parse(*json, std::string(path), error);
    if (parsed && !CheckComponents(parsed->Root(), engine_.GetComponentRegistry(), error)) parsed.reset();
    if (!parsed) {
        engine_.GetLog().Error("template " + std::string(path) + " is malformed: " + error);
        return nullptr;
    }
    return std::make_shared<const Template>(std::move(*parsed));
}

std::shared_ptr<SceneObject> Templates::Instantiate(const Template& tmpl, SceneObject* parent) const {
    auto root = Build(tmpl, tmpl.Root(), parent);
    engine_.Awaken(*root);
    return root;
}

std::shared_ptr<SceneObject> Templates::Instantiate(std::string_view path, SceneObject* parent) const {
    auto tmpl = Load(path);
    return tmpl ? Instantiate(*tmpl, parent) : nullptr;
}

std::shared_ptr<SceneObject> Templates::Build(const Template& tmpl, const Template::Node& node,
                                              SceneObject* parent) const {
    auto object = engine_.CreateObject(node.name, parent);
    object->awake_ = false;
    object->activeSelf_ = node.active;
    object->activeInHierarchy_ = node.active && (parent == nullptr || parent->ActiveInHierarchy());
    object->SetTag(node.tag);
    if (!node.layer.empty()) {
        const int layer = engine_.GetLayers().Index(node.layer);
        if (layer < 0) engine_.GetLog().Error("template " + tmpl.Path() + ": no layer left for " + node.layer);
        object->SetLayer(std::max(layer, 0));
    }
    auto& transform = object->GetTransform();
    transform.SetLocalPosition(node.position);
    transform.SetLocalRotation(node.rotation);
    transform.SetLocalScale(node.scale);

    const auto& registry = engine_.GetComponentRegistry();
    for (const auto& spec : node.components) {
        const auto* type = registry.Find(spec.type);
        if (type == nullptr) continue;  // registrations changed since the template was loaded
        auto component = type->create();
        for (const auto& [field, value] : spec.fields.items()) {
            auto setter = type->fields.find(field);
            if (setter == type->fields.end()) continue;
            engine_.Guard("template " + tmpl.Path() + ": " + spec.type + "." + field,
                          [&] { setter->second(*component, value); });
        }
        component->enabled_ = spec.enabled;
        object->Attach(component, false);
    }
    // A model that cannot be read leaves the object without it; its file was logged.
    if (!node.model.empty() && AppContext::HasCurrent()) {
        if (auto model = AppContext::Current().Single<ModelLibrary>().Get(node.model)) {
            ModelInstance::Build(*object, node.model, std::move(model));
        }
    }
    for (const auto& child : node.children) Build(tmpl, child, object.get());
    return object;
}

}  // namespace engine
