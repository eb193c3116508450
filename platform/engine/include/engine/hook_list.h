#pragma once

#include <cstddef>
#include <vector>

#include "engine/component.h"

namespace engine {

/// The components that take part in one per-frame hook, in the order they were created. A walk
/// may change the list as it goes: a component added behind the walk's place is passed this
/// time, one added ahead of it is reached, and one taken out is not reached; the walk goes on
/// from where it was.
class HookList {
public:
    /// Adds `component` at its place in creation order; nothing when it is there already.
    void Add(Component& component);
    /// Takes `component` out; nothing when it is not there.
    void Remove(const Component& component);
    bool Contains(const Component& component) const;

    /// Calls `visit` with each component in order, changes made by the calls included as above.
    /// A walk inside a walk (a hook that runs a frame) starts from the beginning, and the outer
    /// one goes on from its place as it was.
    template <class Visit>
    void Walk(Visit&& visit) {
        const bool outerWalking = walking_;
        const std::size_t outerNext = next_;
        walking_ = true;
        for (next_ = 0; next_ < items_.size();) visit(*items_[next_++]);
        walking_ = outerWalking;
        next_ = outerNext;
    }

    std::size_t Size() const { return items_.size(); }
    /// Keeps room for `count` components.
    void Reserve(std::size_t count) { items_.reserve(count); }

private:
    /// The first place whose component was created no earlier than `component`.
    std::size_t PlaceOf(const Component& component) const;

    std::vector<Component*> items_;
    bool walking_ = false;
    std::size_t next_ = 0;  // during a walk: the place of the next component to visit
};

}  // namespace engine
