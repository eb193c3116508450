#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/model.h"

namespace engine {

class ComponentRegistry;
class SceneObject;

/// On an object whose template names a model (`"model": "Game/Models/runner_1"`): the model and
/// the scene objects built from its node tree, one a node, children of this object, so that
/// colliders, sockets and effects can hang on named nodes and the animator can pose them.
class ModelInstance : public Component {
public:
    static void Register(ComponentRegistry& registry);

    const std::shared_ptr<const Model>& GetModel() const { return model_; }
    const std::string& Path() const { return path_; }
    /// The object of node `index`; nullptr when out of range or destroyed.
    SceneObject* Node(int index) const;
    /// The object of the first node named `name`, or nullptr.
    SceneObject* FindNode(std::string_view name) const;

    /// Builds the node tree of `model` under `owner` (not yet awake when `building`: a template
    /// runs the hooks once its whole tree is built) and attaches the instance and the mesh
    /// renderers. Returns the instance.
    static std::shared_ptr<ModelInstance> Build(SceneObject& owner, std::string path,
                                                std::shared_ptr<const Model> model);

private:
    std::shared_ptr<const Model> model_;
    std::string path_;
    std::vector<std::weak_ptr<SceneObject>> nodes_;
};

/// Draws one mesh of a model on the node object that holds it; skinned by the node objects of
/// its skin's joints when it has one.
class ModelMeshRenderer : public Component {
public:
    /// Changing the model or mesh once attached changes the object's extent: tell it with
    /// SceneObject::NoteExtentChanged.
    std::shared_ptr<const Model> model;
    int mesh = -1;
    int skin = -1;  // -1: drawn rigidly
    std::vector<std::weak_ptr<SceneObject>> joints;
    bool castShadows = true;
    /// Below 1 the mesh is drawn see-through, after everything solid and over it.
    float alpha = 1;
};

}  // namespace engine
