#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/routine.h"
#include "engine/routine_scheduler.h"

namespace engine {

class Collider;
class DebugGui;
class Engine;
class SceneObject;
class Transform;

/// Behaviour attached to a scene object. Components are shared-owned: a callback that keeps a
/// component alive stays safe to call after the component or its object has been destroyed
/// (check IsDestroyed() where it matters; calls on a destroyed object do nothing).
///
/// Hooks, in the order the engine calls them:
/// - OnCreate: once, when the component is added (for a template, once the whole tree is built
///   and its fields are set).
/// - OnEnable / OnDisable: when the component starts or stops being active and enabled.
/// - OnStart: once, in the first frame in which the component is active and enabled, before any
///   per-frame hook of that frame.
/// - OnUpdate, then OnLateUpdate: every frame while active and enabled, after OnStart.
/// - OnTriggerEnter: once when a trigger contact with `other` begins, between frames.
/// - OnDebugGui: during drawing, for immediate-mode labels.
/// - OnDestroy: once, at the end of the frame in which the component or its object was destroyed.
/// Hooks read time from the engine's Clock, never from the OS. The per-frame, late per-frame
/// and debug-GUI hooks here do nothing but tell the engine that the component's class has none
/// of its own, so that later frames pass every component of the class by: an override never
/// calls them.
class Component : public std::enable_shared_from_this<Component> {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    /// The object this component is on; stays valid (and inert once destroyed) for the
    /// component's whole life.
    SceneObject& Object() const { return *owner_; }
    /// False only between construction and attachment to an object.
    bool IsAttached() const { return owner_ != nullptr; }
    // Inline in scene_object.h, as IsActiveAndEnabled.
    inline Transform& GetTransform() const;
    inline Engine& GetEngine() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Defined in scene_object.h, beside what it reads of the object.
    inline bool IsActiveAndEnabled() const;
    bool IsDestroyed() const { return destroyed_; }

    /// Removes this component from its object at the end of the frame.
    void Destroy();

    /// Starts a routine owned by this component: it runs at once up to its first wait, then
    /// once per frame. Refused (logged, invalid handle) while the component is not active and
    /// enabled. It stops when stopped by handle, by StopAllRoutines, or when the object is
    /// deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    /// This component as a T (its class or one it derives from), or nullptr: what a dynamic_cast
    /// gives, found by one dynamic_cast per class and T and an array look-up after that.
    template <class T>
    T* As() {
        static_assert(std::is_base_of_v<Component, T>);
        if constexpr (std::is_same_v<std::remove_cv_t<T>, Component>) {
            return this;
        } else {
            // Per T, by class number: 0 not asked yet, 1 a T, 2 not a T (main thread only).
            // Never destroyed, so that lookups from static destructors stay safe.
            static std::vector<unsigned char>& known = *NewClassTable();
            const auto index = static_cast<std::size_t>(ClassIndex());
            if (index >= known.size()) known.resize(index + 1, 0);
            unsigned char& answer = known[index];
            if (answer == 0) answer = dynamic_cast<T*>(this) != nullptr ? 1 : 2;
            return answer == 1 ? static_cast<T*>(this) : nullptr;
        }
    }
    template <class T>
    const T* As() const {
        return const_cast<Component*>(this)->As<T>();
    }

protected:
    Component() = default;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() { NoteLacking(kLacksUpdate); }
    virtual void OnLateUpdate() { NoteLacking(kLacksLateUpdate); }
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnDebugGui(DebugGui& /*gui*/) { NoteLacking(kLacksDebugGui); }
    virtual void OnDestroy() {}
    /// Called once on each component of a tree built ahead of need (Templates::BuildAhead),
    /// which has no hooks yet: room the component will need in play can be taken here, so that
    /// its first frames allocate nothing. Nothing play sees may change.
    virtual void OnBuiltAhead() {}
    /// Called once on each component of a tree built ahead when it is placed in the scene
    /// (Templates::Place), before any other hook: what OnBuiltAhead put aside comes back.
    virtual void OnPlaced() {}

private:
    friend class Engine;
    friend class HookList;
    friend class PhysicsWorld;  // delivers OnTriggerEnter
    friend class SceneObject;
    friend class BuiltAhead;  // takes apart a tree never placed
    friend class Templates;

    /// A small number of this component's class, the same for every component of the class.
    int ClassIndex() const {
        if (classIndex_ < 0) classIndex_ = IndexOfClass(typeid(*this));
        return classIndex_;
    }
    static int IndexOfClass(const std::type_info& type);
    /// An empty table by class number with room for every class a program is likely to have,
    /// so that meeting a new class grows none in a frame.
    static std::vector<unsigned char>* NewClassTable();

    // The per-frame hooks a class is known to lack, found out the first time the engine calls
    // one on a component of the class (see above): its other components are passed by at once.
    enum Lacking : unsigned char { kLacksUpdate = 1, kLacksLateUpdate = 2, kLacksDebugGui = 4 };
    bool Lacks(Lacking hook) const {
        // Asked after every hook call: read in place, without growing the table.
        const auto at = static_cast<std::size_t>(ClassIndex());
        return lacking_ != nullptr && at < lacking_->size() && ((*lacking_)[at] & hook) != 0;
    }
    void NoteLacking(Lacking hook) { LackingOfClass(ClassIndex()) |= hook; }
    static unsigned char& LackingOfClass(int index);
    // By class index; made on first need and never destroyed, so that lookups from static
    // destructors stay safe.
    static inline std::vector<unsigned char>* lacking_ = nullptr;

    std::shared_ptr<SceneObject> owner_;
    mutable int classIndex_ = -1;
    std::uint64_t order_ = 0;  // place in creation order, given when attached
    bool enabled_ = true;
    bool created_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable yet
    bool started_ = false;
    bool destroyRequested_ = false;
    bool destroyed_ = false;

};

}  // namespace engine
