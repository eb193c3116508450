/*
 * Reads object trees from JSON into templates and builds scene objects from them. Instantiate
 * builds a whole tree asleep and then wakes it in one go. BuildAhead does the building early
 * instead and returns an inactive tree, which Place later puts into the scene and wakes. Both ways
 * go through Build, and the engine's buildingAhead_ pointer tells it which one is under way.
 * ReadModels builds nothing: it only passes on the model paths that a template names.
 */
#include "engine/templates.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/app_context.h"
#include "engine/json_reader.h"
#include "engine/model_instance.h"
#include "engine/model_library.h"
#include "engine/resources.h"

namespace engine {

using nlohmann::json;

namespace {

// With a registry, every component type must be registered and every field must take its value:
// checked on a throwaway instance, so that instantiating never meets a bad field.
Template::ComponentSpec ReadComponent(const JsonReader& in, const ComponentRegistry* registry) {
    in.ExpectObject("a component must be an object");
    Template::ComponentSpec spec;
    spec.type = in.Get("type", std::string());
    if (spec.type.empty()) in.Fail("a component needs a \"type\" name");
    spec.enabled = in.Get("enabled", true);
    spec.fields = json::object();
    // Without a registry both type and probe stay null, and the fields are stored unchecked.
    const auto* type = registry != nullptr ? registry->Find(spec.type) : nullptr;
    if (registry != nullptr && type == nullptr) in.Member("type").Fail("component type not registered: " + spec.type);
    const auto probe = type != nullptr ? type->create() : nullptr;
    in.ForEachMember([&](const std::string& field, const JsonReader& value) {
        // Already read above; these two belong to the component entry itself and have no setter to
        // look up.
        if (field == "type" || field == "enabled") return;
        if (type != nullptr) {
            auto setter = type->fields.find(field);
            if (setter == type->fields.end()) value.Fail(spec.type + " has no field \"" + field + "\"");
            try {
                // The probe takes the value only to prove that it fits. What the template keeps is
                // the JSON, which Build sets on each real component.
                setter->second(*probe, value.Json());
            } catch (const JsonFault& fault) {
                // Reported again through the value's own reader, with the component type and field
                // put in front.
                value.Fail(spec.type + "." + field + ": " + fault.what);
            }
        }
        spec.fields[field] = value.Json();
    });
    return spec;
}

Template::Node ReadNode(const JsonReader& in, const ComponentRegistry* registry) {
    in.ExpectObject("an object node must be a JSON object");
    Template::Node node;
    in.ForEachMember([&](const std::string& key, const JsonReader& value) {
        if (key == "name") {
            node.name = value.Get<std::string>();
        } else if (key == "active") {
            node.active = value.Get<bool>();
        } else if (key == "layer") {
            node.layer = value.Get<std::string>();
        } else if (key == "tag") {
            node.tag = value.Get<std::string>();
        } else if (key == "model") {
            node.model = value.Get<std::string>();
            if (!Resources::IsSafePath(node.model)) value.Fail("must be a relative resource path");
        } else if (key == "position") {
            node.position = value.Get<glm::vec3>();
        } else if (key == "rotation") {
            // Euler angles in degrees, or a quaternion [x, y, z, w].
            if (value.Json().is_array() && value.Json().size() == 4) {
                // A rotation needs unit length: [0, 0, 0, 2] becomes [0, 0, 0, 1].
                node.rotation = glm::normalize(value.Get<glm::quat>());
            } else {
                node.rotation = Transform::QuatFromEuler(value.Get<glm::vec3>());
            }
        } else if (key == "scale") {
            // A single number scales all three axes, so 2 becomes (2, 2, 2).
            node.scale = value.Json().is_number() ? glm::vec3(value.Get<float>()) : value.Get<glm::vec3>();
        } else if (key == "components") {
            value.ForEachElement([&](std::size_t, const JsonReader& at) {
                node.components.push_back(ReadComponent(at, registry));
            });
        } else if (key == "children") {
            value.ForEachElement([&](std::size_t, const JsonReader& at) { node.children.push_back(ReadNode(at, registry)); });
        } else {
            // A misspelt key fails the read instead of being dropped unnoticed.
            value.Fail("unknown member");
        }
    });
    return node;
}

}  // namespace

Template Template::Read(const JsonReader& in, std::string path, const ComponentRegistry* registry) {
    Template result;
    result.path_ = std::move(path);
    result.root_ = ReadNode(in, registry);
    // A root without a name takes the last piece of its path: "props/crate" gives "crate". Nodes
    // further down get no such fallback.
    if (result.root_.name.empty()) {
        const auto slash = result.path_.rfind('/');
        result.root_.name = slash == std::string::npos ? result.path_ : result.path_.substr(slash + 1);
    }
    return result;
}

std::optional<Template> Template::Parse(const json& json, std::string path, std::string& error) {
    return ReadJsonDocument(json, error, [&](const JsonReader& in) { return Read(in, std::move(path)); });
}

// Handing over the registry turns on the type and field checks in ReadComponent, so a bad
// component shows up at loading rather than at building. Returns null when the document could not
// be loaded.
std::shared_ptr<const Template> Templates::Load(std::string_view path) const {
    auto loaded = LoadJsonDocument(engine_.GetResources(), engine_.GetLog(), "template", path, [&](const JsonReader& in) {
        return Template::Read(in, std::string(path), &engine_.GetComponentRegistry());
    });
    return loaded ? std::make_shared<const Template>(std::move(*loaded)) : nullptr;
}

std::shared_ptr<SceneObject> Templates::Instantiate(const Template& tmpl, SceneObject* parent) const {
    auto root = Build(tmpl, tmpl.Root(), parent);
    // Build attaches the components without running their hooks. Waking comes after the last
    // object exists, so a hook can count on the whole tree being there.
    engine_.Awaken(*root);
    return root;
}

BuiltAhead& BuiltAhead::operator=(BuiltAhead&& other) noexcept {
    if (this != &other) {
        // The tree held so far must be cut up first; merely dropping its pointer would leave
        // objects and components keeping each other alive.
        TakeApart();
        root_ = std::move(other.root_);
        components_ = std::move(other.components_);
    }
    return *this;
}

BuiltAhead::~BuiltAhead() { TakeApart(); }

void BuiltAhead::TakeApart() {
    if (!root_) return;
    // Components own their object and objects their components: the links are cut so that the
    // tree goes. No hook has run, so none runs now.
    const auto cut = [](const auto& self, SceneObject& object) -> void {
        // Goes down before anything is cleared, since clearing children_ may free the children.
        for (const auto& child : object.children_) self(self, *child);
        for (const auto& component : object.components_) component->owner_.reset();
        object.components_.clear();
        object.children_.clear();
    };
    cut(cut, *root_);
    components_.clear();
    root_.reset();
}

// Find only looks a layer up, whereas Index, which Build uses, may number a new one. Asking here
// first lets BuildAhead back out with nothing changed. A node that names no layer passes.
bool Templates::LayersDefined(const Engine& engine, const Template::Node& node) {
    if (!node.layer.empty() && engine.layers_.Find(node.layer) < 0) return false;
    return std::all_of(node.children.begin(), node.children.end(),
                       [&engine](const Template::Node& child) { return LayersDefined(engine, child); });
}

// Builds the tree early, lets its components prepare, and has the engine reserve room for its
// size. When it cannot build yet the result is empty, Place returns null for it, and Instantiate
// is still open to the caller.
BuiltAhead Templates::BuildAhead(const Template& tmpl) const {
    BuiltAhead ahead;
    // A layer is numbered when first used, and a model is read from the current context.
    if (!LayersDefined(engine_, tmpl.Root()) || !AppContext::HasCurrent()) return ahead;
    // Clears the pointer if Build throws; otherwise the engine would go on pointing into a list
    // that is gone.
    struct Building {
        Engine& engine;
        ~Building() { engine.buildingAhead_ = nullptr; }
    } building{engine_};
    // While this is set, Build keeps the tree inactive and the tree's components are gathered in
    // this list.
    engine_.buildingAhead_ = &ahead.components_;
    ahead.root_ = Build(tmpl, tmpl.Root(), nullptr);
    // Cleared before the calls below, so that a component they create is not taken for a part of
    // this tree.
    engine_.buildingAhead_ = nullptr;
    for (const auto& component : ahead.components_) {
        component->ClassIndex();  // numbered now rather than when first looked up in a frame
        component->OnBuiltAhead();
    }
    std::size_t objects = 0, depth = 0, mostComponents = 0;
    // The root is level 1: a root with two children, one of which has a child of its own, gives 4
    // objects and a depth of 3.
    const auto measure = [&](const auto& self, const SceneObject& object, std::size_t level) -> void {
        ++objects;
        depth = std::max(depth, level);
        mostComponents = std::max(mostComponents, object.components_.size());
        for (const auto& child : object.children_) self(self, *child, level + 1);
    };
    measure(measure, *ahead.root_, 1);
    engine_.KeepRoomAhead({ahead.components_.size(), objects, depth, mostComponents});
    return ahead;
}

// Uses up the tree: once placed, ahead is empty and placing it again returns null.
std::shared_ptr<SceneObject> Templates::Place(BuiltAhead& ahead) const {
    if (!ahead) return nullptr;
    // Moved out first, so that the destructor of ahead finds no root and leaves the placed tree
    // whole.
    auto root = std::move(ahead.root_);
    const auto components = std::move(ahead.components_);
    // A vector that was moved from has no promised content, so it is emptied outright.
    ahead.components_.clear();
    engine_.PlaceBuiltAhead(*root, components);
    engine_.Awaken(*root);
    return root;
}

std::shared_ptr<SceneObject> Templates::Instantiate(std::string_view path, SceneObject* parent) const {
    auto tmpl = Load(path);
    return tmpl ? Instantiate(*tmpl, parent) : nullptr;
}

bool Templates::ReadModels(std::string_view path) const {
    auto tmpl = Load(path);
    if (!tmpl) return false;
    ReadModels(*tmpl);
    return true;
}

// Without a current context there is no model library to ask, and nothing happens.
void Templates::ReadModels(const Template& tmpl) const {
    if (!AppContext::HasCurrent()) return;
    std::vector<std::string> paths;
    // A model named by several nodes is listed once for each of them, parents before children.
    const auto gather = [&paths](const auto& self, const Template::Node& node) -> void {
        if (!node.model.empty()) paths.push_back(node.model);
        for (const auto& child : node.children) self(self, child);
    };
    gather(gather, tmpl.Root());
    // A file that cannot be read is logged when the template is built.
    AppContext::Current().Single<ModelLibrary>().ReadAhead(paths);
}

std::shared_ptr<SceneObject> Templates::Build(const Template& tmpl, const Template::Node& node,
                                              SceneObject* parent) const {
    auto object = engine_.CreateObject(node.name, parent);
    // Asleep from the start, so that the state can be written straight into the fields below with
    // no hooks running.
    object->awake_ = false;
    object->activeSelf_ = node.active;
    // A tree built ahead stays inactive until it is placed.
    const bool parentActive = parent != nullptr ? parent->ActiveInHierarchy() : engine_.buildingAhead_ == nullptr;
    // Parents are built before their children, so the parent's value is already settled: an active
    // node under an inactive parent gets false. In a tree built ahead the root starts from false,
    // and that carries down to the last child.
    object->activeInHierarchy_ = node.active && parentActive;
    object->SetTag(node.tag);
    if (!node.layer.empty()) {
        const int layer = engine_.GetLayers().Index(node.layer);
        if (layer < 0) engine_.GetLog().Error("template " + tmpl.Path() + ": no layer left for " + node.layer);
        // When no layer is left, the object is still built, on layer 0.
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
            // Passed over like an unknown type above: the rest of the component is still set up.
            if (setter == type->fields.end()) continue;
            engine_.Guard("template " + tmpl.Path() + ": " + spec.type + "." + field,
                          [&] { setter->second(*component, value); });
        }
        // Written directly, as the component has no owner yet and no hook should run.
        component->enabled_ = spec.enabled;
        // The field values are in place before the component joins the object, and false holds its
        // hooks back until the tree is woken.
        object->Attach(component, false);
    }
    // A model that cannot be read leaves the object without it; its file was logged.
    if (!node.model.empty() && AppContext::HasCurrent()) {
        if (auto model = AppContext::Current().Single<ModelLibrary>().Get(node.model)) {
            ModelInstance::Build(*object, node.model, std::move(model));
        }
    }
    // The returned pointer can be dropped, because this object's child list keeps the child alive.
    for (const auto& child : node.children) Build(tmpl, child, object.get());
    return object;
}

}  // namespace engine
