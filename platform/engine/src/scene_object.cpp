/*
 * Keeps the scene tree: the links between parents and children, the active state that follows from
 * them, and the components on each object. Parents, or the engine for roots, hold objects by
 * shared pointer, while the link upward is a plain pointer. activeInHierarchy_ is a cached result
 * that SetParent and SetActive refresh downward, whereas extent stamps travel upward. Component
 * hooks are run from here only on objects that are awake.
 */
#include "engine/scene_object.h"

#include <algorithm>

#include "engine/engine.h"

namespace engine {

SceneObject::SceneObject(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::FindChild(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->name_ == name) return child.get();
    }
    return nullptr;
}

// "arm/hand" looks for a direct child "arm", then for "hand" directly below it. An empty path
// gives this object, and one trailing slash changes nothing.
SceneObject* SceneObject::FindByPath(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view piece = path.substr(0, slash);
        current = current->FindChild(piece);
        if (current == nullptr) return nullptr;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(current);
}

// Gives this object and its ancestors the same fresh stamp, so that comparing stamps shows a
// change anywhere below an object.
void SceneObject::NoteExtentChanged() {
    const std::uint64_t stamp = ++lastExtentStamp_;
    for (SceneObject* object = this; object != nullptr; object = object->parent_) object->extentStamp_ = stamp;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPose) {
    if (destroyed_ || parent == parent_) return;
    // The walk up from the new parent must not meet this object, or the tree would close into a
    // loop that upward walks never leave.
    for (const SceneObject* p = parent; p != nullptr; p = p->parent_) {
        if (p == this) {
            engine_.GetLog().Error("SetParent refused: '" + name_ + "' cannot be put under itself or a descendant");
            return;
        }
    }
    if (parent != nullptr && parent->destroyed_) return;
    // Read before the links change, while the old parent still decides the world pose.
    const glm::vec3 worldPosition = transform_.Position();
    const glm::quat worldRotation = transform_.Rotation();
    // The old list may hold the last reference; this one keeps the object alive until the new list
    // has it.
    auto self = shared_from_this();
    // The old ancestors have to be stamped while parent_ still leads to them; the later call
    // stamps the new ones.
    if (parent_ != nullptr) parent_->NoteExtentChanged();
    DetachFromParent();
    parent_ = parent;
    if (parent != nullptr) {
        parent->children_.push_back(self);
    } else {
        engine_.AddRoot(self);
    }
    transform_.MarkChanged();  // a new parent moves it in the world
    NoteExtentChanged();
    if (keepWorldPose) {
        transform_.SetPosition(worldPosition);
        transform_.SetRotation(worldRotation);
    }
    RefreshActiveInHierarchy(parent != nullptr ? parent->activeInHierarchy_ : true);
}

// A null parent_ means that the object sits in the engine's root list.
void SceneObject::DetachFromParent() {
    auto isSelf = [this](const std::shared_ptr<SceneObject>& o) { return o.get() == this; };
    if (parent_ != nullptr) {
        std::erase_if(parent_->children_, isSelf);
        parent_ = nullptr;
    } else {
        engine_.RemoveRoot(*this);
    }
}

void SceneObject::SetActive(bool active) {
    if (destroyed_ || activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy(parent_ != nullptr ? parent_->activeInHierarchy_ : true);
}

void SceneObject::RefreshActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;  // nothing below changes either
    // Set before the hooks run, so that they already see the new state.
    activeInHierarchy_ = now;
    if (awake_) {
        // Hooks may add or remove components: walk a copy (in a reused list).
        auto lease = engine_.componentScratch_.Take();
        lease.list.assign(components_.begin(), components_.end());
        for (const auto& component : lease.list) {
            if (now) {
                engine_.EnableComponent(*component);
            } else {
                // Routines are ended, not paused: switching the object back on does not resume
                // them.
                engine_.GetRoutines().StopAllOwnedBy(component.get());
                engine_.DisableComponent(*component);
            }
        }
    }
    auto lease = engine_.objectScratch_.Take();
    lease.list.assign(children_.begin(), children_.end());
    for (const auto& child : lease.list) child->RefreshActiveInHierarchy(now);
}

void SceneObject::Destroy() {
    if (destroyed_ || destroyRequested_) return;
    engine_.QueueDestroy(*this);
}

void SceneObject::Attach(std::shared_ptr<Component> component, bool runHooks) {
    // A component that already has an owner is left where it is, without a message.
    if (destroyed_ || destroyRequested_ || !component || component->owner_) return;
    component->owner_ = shared_from_this();
    components_.push_back(component);
    NoteExtentChanged();
    engine_.RegisterComponent(component);
    // An object that is not awake yet gets no hooks here, whatever runHooks says.
    if (runHooks && awake_) {
        engine_.CreateComponent(*component);
        engine_.EnableComponent(*component);
    }
}

}  // namespace engine
