#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class ComponentRegistry;
class Engine;
class JsonReader;
class SceneObject;

/// An object tree described in JSON (docs/templates.md), parsed and checked once, instantiated
/// any number of times.
class Template {
public:
    struct ComponentSpec {
        std::string type;
        bool enabled = true;
        nlohmann::json fields;  // every member but "type" and "enabled"
    };
    struct Node {
        std::string name;
        bool active = true;
        std::string layer;  // empty: the default layer
        std::string tag = "Untagged";
        glm::vec3 position{0, 0, 0};
        glm::quat rotation{1, 0, 0, 0};
        glm::vec3 scale{1, 1, 1};
        /// Resource path of a model whose node tree is built under this node; empty for none.
        std::string model;
        std::vector<ComponentSpec> components;
        std::vector<Node> children;
    };

    /// Reads and checks a template; a fault fails the reader. With a registry, every component
    /// type must be registered and every field must take its value, tried on a throwaway
    /// instance, so that instantiating never meets a bad field.
    static Template Read(const JsonReader& in, std::string path, const ComponentRegistry* registry = nullptr);
    /// Read on a whole document, without a registry: nothing, and `error` set to the fault.
    static std::optional<Template> Parse(const nlohmann::json& json, std::string path, std::string& error);

    const std::string& Path() const { return path_; }
    const Node& Root() const { return root_; }

private:
    std::string path_;
    Node root_;
};

/// An object tree built from a template ahead of need and kept out of the scene: it is no root,
/// it is inactive, its components have no place in the creation order and none of their hooks
/// has run. Templates::Place puts it in the scene exactly as Instantiate would have built it
/// there and then, so that what orders play (creation order, hook lists, physics entries) is
/// taken only when it is used. A tree never placed is taken apart when it goes.
class BuiltAhead {
public:
    BuiltAhead() = default;
    BuiltAhead(BuiltAhead&& other) noexcept = default;
    BuiltAhead& operator=(BuiltAhead&& other) noexcept;
    ~BuiltAhead();

    explicit operator bool() const { return root_ != nullptr; }

private:
    friend class Engine;
    friend class Templates;
    void TakeApart();

    std::shared_ptr<SceneObject> root_;
    std::vector<std::shared_ptr<Component>> components_;  // in the order they were attached
};

/// Loads templates by resource path and creates their objects.
class Templates {
public:
    explicit Templates(Engine& engine) : engine_(engine) {}

    /// The checked template, or nothing (a missing or malformed template is logged with its path,
    /// and so is a component type that is not registered or a field that does not take its value).
    std::shared_ptr<const Template> Load(std::string_view path) const;

    /// Builds the template's tree under `parent` (nullptr: a root), sets every component's fields,
    /// then runs the creation and enable hooks. A field that cannot be set (only a template read
    /// without a registry can hold one) is logged and keeps its default.
    std::shared_ptr<SceneObject> Instantiate(const Template& tmpl, SceneObject* parent = nullptr) const;
    /// Load and Instantiate in one; nullptr when the template cannot be loaded.
    std::shared_ptr<SceneObject> Instantiate(std::string_view path, SceneObject* parent = nullptr) const;
    /// Builds the template's tree ahead of need (see BuiltAhead): everything Instantiate makes,
    /// outside the scene and without hooks. Nothing when a node names a layer that is not yet
    /// defined (its number is given when the tree is first placed) or no application context is
    /// current to read its models from.
    BuiltAhead BuildAhead(const Template& tmpl) const;
    /// Puts a tree built ahead into the scene as a root, as Instantiate would have built it at
    /// this moment: its components take their places in the creation order, then the creation
    /// and enable hooks run. `ahead` is empty afterwards; nullptr for an empty one.
    std::shared_ptr<SceneObject> Place(BuiltAhead& ahead) const;
    /// Starts reading the models the template names into the context's model library, on threads
    /// of their own (ModelLibrary::ReadAhead), and creates nothing: a later Instantiate finds them
    /// read. False when the template cannot be loaded (logged).
    bool ReadModels(std::string_view path) const;
    /// The same for a template already loaded.
    void ReadModels(const Template& tmpl) const;

private:
    std::shared_ptr<SceneObject> Build(const Template& tmpl, const Template::Node& node, SceneObject* parent) const;
    static bool LayersDefined(const Engine& engine, const Template::Node& node);

    Engine& engine_;
};

}  // namespace engine
