#pragma once

#include <memory>
#include <string>

#include "engine/component.h"

namespace engine {
class SceneObject;
}

namespace parkour {

/// Shows a hazard's shape mark while the colour-safe option is on: a sign above it, white on a
/// dark outline, whose shape says what the hazard asks of the runner (a chevron over a jump
/// barrier: jump; a cross over a car: change lanes; an exclamation mark over a monster: it comes
/// at you), so that brightness and shape alone tell hazards apart, whatever colours a player sees.
class HazardMark : public engine::Component {
  public:
    /// The child that is the sign; hidden while the option is off.
    std::string mark = "mark";

  protected:
    void OnEnable() override { Follow(); }
    void OnUpdate() override { Follow(); }

  private:
    void Follow();

    /// The sign, found once: a hazard's children never change. Asked every frame: the weak
    /// pointer only tells whether the one found is still there, without taking a share of it.
    std::weak_ptr<engine::SceneObject> sign_;
    engine::SceneObject* found_ = nullptr;  // sign_'s, while it has not expired
    bool looked_ = false;
};

}  // namespace parkour
