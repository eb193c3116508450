#pragma once

#include <memory>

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
    /// Puts the run state back as a freshly built object has it; the pools call it (through
    /// ResetRoadItems) when an object comes back, before it is deactivated.
    virtual void ResetState() {}

protected:
    /// The runner behind a contact: the Role on the touching object (or, failing that, the
    /// installed runner) when the object carries the tag "Role"; nullptr for any other contact.
    static std::shared_ptr<Role> RunnerOf(engine::Collider& other);
};

/// Calls ResetState on every RoadItem of `object` (its own components only).
void ResetRoadItems(engine::SceneObject& object);

}  // namespace parkour
