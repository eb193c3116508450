#pragma once

#include <cstddef>
#include <glm/vec3.hpp>

#include "engine/component.h"

namespace parkour {

/// Shows one of its object's looks, the children that hold a model, and hides the other looks: a
/// road object with several (the car's saloon, taxi and van). Other children are left alone. The look follows the object's place on its segment, so a
/// layout always shows the same looks in the same cells and no draw of the game's random
/// generator is spent on it. Chosen again each time the object is placed (enabled) and on its
/// first frame.
class VariantLook : public engine::Component {
public:
    /// Index of the child shown for an object at `local` on its segment, out of `count`.
    static std::size_t Pick(glm::vec3 local, std::size_t count);

    /// The shown look's index among the looks.
    std::size_t Shown() const { return shown_; }

protected:
    void OnEnable() override { Show(); }
    void OnStart() override { Show(); }

private:
    void Show();
    std::size_t shown_ = 0;
};

}  // namespace parkour
