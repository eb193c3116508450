/*
 * Builds scene objects for a model's nodes below an owner and remembers them by node index through
 * weak references. Build works in two passes, objects first and mesh renderers second, because a
 * skin may name joints whose objects come later in the first pass.
 */
#include "engine/model_instance.h"

#include "engine/component_registry.h"
#include "engine/engine.h"
#include "engine/scene_object.h"

namespace engine {

void ModelInstance::Register(ComponentRegistry& registry) {
    registry.Register<ModelInstance>("ModelInstance");
    registry.Register<ModelMeshRenderer>("ModelMeshRenderer").Field("castShadows", &ModelMeshRenderer::castShadows);
}

SceneObject* ModelInstance::Node(int index) const {
    // Also catches the -1 that FindNode gets for an unknown name.
    if (index < 0 || static_cast<std::size_t>(index) >= nodes_.size()) return nullptr;
    auto node = nodes_[static_cast<std::size_t>(index)].lock();
    // Someone may still hold an object that has been destroyed, so a live reference alone is not
    // enough.
    return node && !node->IsDestroyed() ? node.get() : nullptr;
}

SceneObject* ModelInstance::FindNode(std::string_view name) const {
    return model_ ? Node(model_->FindNode(name)) : nullptr;
}

std::shared_ptr<ModelInstance> ModelInstance::Build(SceneObject& owner, std::string path,
                                                    std::shared_ptr<const Model> model) {
    auto instance = std::make_shared<ModelInstance>();
    instance->model_ = model;
    instance->path_ = std::move(path);
    // Sized for the whole model, so that node indices fit; nodes not reached from the roots keep
    // an empty reference.
    instance->nodes_.resize(model->nodes.size());
    Engine& engine = owner.GetEngine();
    // Parents before children: a node is built once its parent object exists.
    std::vector<std::pair<int, SceneObject*>> pending;
    for (int root : model->roots) pending.emplace_back(root, &owner);
    for (std::size_t i = 0; i < pending.size(); ++i) {
        // Copied, not referenced: the emplace_back below may move pending's storage. The loop
        // counts by index for the same reason.
        const auto [index, parent] = pending[i];
        const ModelNode& node = model->nodes[static_cast<std::size_t>(index)];
        auto object = engine.CreateObject(node.name, parent);
        object->SetLayer(owner.Layer());
        auto& transform = object->GetTransform();
        transform.SetLocalPosition(node.translation);
        transform.SetLocalRotation(node.rotation);
        transform.SetLocalScale(node.scale);
        instance->nodes_[static_cast<std::size_t>(index)] = object;
        for (int child : node.children) pending.emplace_back(child, object.get());
    }
    for (std::size_t i = 0; i < model->nodes.size(); ++i) {
        const ModelNode& node = model->nodes[i];
        auto object = instance->nodes_[i].lock();
        if (node.mesh < 0 || !object) continue;
        auto renderer = std::make_shared<ModelMeshRenderer>();
        renderer->model = model;
        renderer->mesh = node.mesh;
        renderer->skin = node.skin;
        if (node.skin >= 0) {
            for (int joint : model->skins[static_cast<std::size_t>(node.skin)].joints) {
                // Pushed even when the reference is empty, so that positions in joints stay those
                // of the skin's list.
                renderer->joints.push_back(instance->nodes_[static_cast<std::size_t>(joint)]);
            }
        }
        object->Attach(renderer, false);
    }
    owner.Attach(instance, false);
    return instance;
}

}  // namespace engine
