#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/transform.h"

namespace engine {

class Engine;

/// A node of the scene: a name, a transform, children and components. Objects are created by
/// the Engine (or a template) and shared-owned; once destroyed an object is inert: it has no
/// parent, children or components, and every call on it does nothing.
class SceneObject : public std::enable_shared_from_this<SceneObject> {
public:
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    Engine& GetEngine() const { return engine_; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    // --- hierarchy ---
    SceneObject* Parent() const { return parent_; }
    /// Moves the object under `parent` (nullptr: a root). With `keepWorldPose` its world position
    /// and rotation stay as they are; otherwise its local values do. Refused for a parent that is
    /// the object itself or one of its descendants.
    void SetParent(SceneObject* parent, bool keepWorldPose = false);
    const std::vector<std::shared_ptr<SceneObject>>& Children() const { return children_; }
    /// Keeps room for `count` children, so that adding up to that many grows no list.
    void ReserveChildren(std::size_t count) { children_.reserve(count); }
    /// The first direct child of that name, or nullptr.
    SceneObject* FindChild(std::string_view name) const;
    /// Follows a "/"-separated path of child names ("body/head"), or nullptr.
    SceneObject* FindByPath(std::string_view path) const;
    std::shared_ptr<SceneObject> Shared() { return shared_from_this(); }

    /// Changes whenever how far this object's subtree reaches from its origin, in its own units,
    /// may have changed: an object below it moved or was scaled (turning about its own origin
    /// does not count, nor does its own pose), objects or components came or went, or
    /// NoteExtentChanged was called. A
    /// subtree's extent kept under one stamp holds while the stamp does; activation does not
    /// change it, so such an extent counts inactive objects too.
    std::uint64_t ExtentStamp() const { return extentStamp_; }
    /// Gives this object and its ancestors a new extent stamp; needed after changing what a
    /// renderer of the subtree draws (its mesh or model).
    void NoteExtentChanged();

    // --- activation ---
    bool ActiveSelf() const { return activeSelf_; }
    /// Active itself and every ancestor active.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    /// False while a template is still being built and no hooks have run yet.
    bool IsAwake() const { return awake_; }
    void SetActive(bool active);

    /// Keeps a root object when the engine changes scene.
    void KeepAcrossScenes() { keptAcrossScenes_ = true; }
    bool IsKeptAcrossScenes() const { return keptAcrossScenes_; }

    // --- destruction ---
    /// Destroys the object and its subtree at the end of the frame.
    void Destroy();
    bool IsDestroyRequested() const { return destroyRequested_; }
    bool IsDestroyed() const { return destroyed_; }

    // --- components ---
    /// Adds a component and calls its creation hook (then its enable hook if the object is
    /// active). Returns nullptr on a destroyed object.
    template <class T, class... Args>
    std::shared_ptr<T> AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        if (destroyed_ || destroyRequested_) return nullptr;
        auto component = std::shared_ptr<T>(new T(std::forward<Args>(args)...));
        Attach(component, true);
        return component;
    }

    /// The first live component of type T (or derived from it), or nullptr; for code that looks
    /// every frame and keeps nothing.
    template <class T>
    T* FindComponent() const {
        for (const auto& c : components_) {
            if (c->destroyRequested_) continue;
            if (T* typed = c->template As<T>()) return typed;
        }
        return nullptr;
    }
    /// The first component of type T (or derived from it), or nullptr.
    template <class T>
    std::shared_ptr<T> GetComponent() const {
        for (const auto& c : components_) {
            if (c->destroyRequested_) continue;
            if (T* typed = c->template As<T>()) return std::shared_ptr<T>(c, typed);
        }
        return nullptr;
    }
    template <class T>
    std::vector<std::shared_ptr<T>> GetComponents() const {
        std::vector<std::shared_ptr<T>> found;
        for (const auto& c : components_) {
            if (c->destroyRequested_) continue;
            if (T* typed = c->template As<T>()) found.push_back(std::shared_ptr<T>(c, typed));
        }
        return found;
    }
    /// Calls `visit` with each live component of type T (or derived from it), in order, without
    /// building a list as GetComponents does: for code that looks every frame.
    template <class T, class Visit>
    void ForEachComponent(Visit&& visit) const {
        for (const auto& c : components_) {
            if (c->destroyRequested_) continue;
            if (T* typed = c->template As<T>()) visit(*typed);
        }
    }
    /// Searches this object, then its descendants depth first; inactive ones only when asked.
    template <class T>
    std::shared_ptr<T> GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto own = GetComponent<T>()) return own;
        for (const auto& child : children_) {
            if (auto found = child->GetComponentInChildren<T>(includeInactive)) return found;
        }
        return nullptr;
    }
    /// GetComponentInChildren without taking a share: for code that looks every frame and
    /// keeps nothing.
    template <class T>
    T* FindComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* own = FindComponent<T>()) return own;
        for (const auto& child : children_) {
            if (T* found = child->FindComponentInChildren<T>(includeInactive)) return found;
        }
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& Components() const { return components_; }

    /// Attaches a component built elsewhere (by a template). With `runHooks` false the hooks
    /// wait until the tree is awakened (Engine::Awaken).
    void Attach(std::shared_ptr<Component> component, bool runHooks);

private:
    friend class Engine;
    friend class BuiltAhead;  // takes apart a tree never placed
    friend class Templates;
    SceneObject(Engine& engine, std::string name);

    void RefreshActiveInHierarchy(bool parentActive);
    void DetachFromParent();

    // The fields the per-frame walks read come first, together.
    Engine& engine_;
    SceneObject* parent_ = nullptr;
    std::vector<std::shared_ptr<Component>> components_;
    std::vector<std::shared_ptr<SceneObject>> children_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool awake_ = true;  // false while a template is still being built: no hooks yet
    bool keptAcrossScenes_ = false;
    bool destroyRequested_ = false;
    bool destroyed_ = false;
    static inline std::uint64_t lastExtentStamp_ = 0;  // main thread only
    std::uint64_t extentStamp_ = ++lastExtentStamp_;
    Transform transform_{*this};
    std::string name_;
    std::string tag_ = "Untagged";
};

inline Transform& Component::GetTransform() const { return owner_->GetTransform(); }
inline Engine& Component::GetEngine() const { return owner_->GetEngine(); }

// Asked of every component in every per-frame walk, so inline.
inline bool Component::IsActiveAndEnabled() const {
    return owner_ && !destroyed_ && !destroyRequested_ && enabled_ && owner_->IsAwake() && owner_->ActiveInHierarchy();
}

}  // namespace engine
