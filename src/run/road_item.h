#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/component.h"

namespace engine {
class Collider;
class SceneObject;
}  // namespace engine

namespace parkour {

class Role;

/// The base of every pick-up and hazard that a layout places on a road segment. It recognises the
/// runner by its tag and lets the pools clear an object's run state by the component's kind,
/// whatever template (or variant of it) the object came from.
class RoadItem : public engine::Component {
public:
    ~RoadItem() override;

    /// Puts the run state back as a freshly built object has it; the pools call it (through
    /// ResetRoadItems) when an object comes back, before it is deactivated. It adds and removes
    /// no components.
    virtual void ResetState() {}

    /// Every road item that exists, of every engine, in no particular order (main thread only),
    /// but for those of trees built ahead and not yet placed (engine::BuiltAhead):
    /// for looks at the road's objects that would otherwise walk the whole scene.
    static const std::vector<RoadItem*>& All() { return Registry(); }

protected:
    RoadItem();
    // One built ahead of need is out of All() until it is placed in the scene.
    void OnBuiltAhead() override { Leave(); }
    void OnPlaced() override { Join(); }

    /// The runner behind a contact: the Role on the touching object (or, failing that, the
    /// installed runner) when the object carries the tag "Role"; nullptr for any other contact.
    static std::shared_ptr<Role> RunnerOf(engine::Collider& other);

private:
    friend class ViewClearance;

    static std::vector<RoadItem*>& Registry();
    void Join();
    void Leave();
    static constexpr std::size_t kOut = ~std::size_t{0};
    std::size_t place_ = kOut;  // where in Registry(); kOut while out of it
    // The view clearance's reach of the meshes below the object, kept under its extent stamp.
    float meshReach_ = 0;
    std::uint64_t reachStamp_ = 0;
};

/// Calls ResetState on every RoadItem of `object` (its own components only).
void ResetRoadItems(engine::SceneObject& object);

}  // namespace parkour
