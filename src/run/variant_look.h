#pragma once

#include <cstddef>
#include <glm/vec3.hpp>

#include "engine/component.h"

namespace parkour {

/// Shows one of its object's children and hides the others: a road object with several looks
/// (the car's saloon, taxi and van). The look follows the object's place on its segment, so a
/// layout always shows the same looks in the same cells and no draw of the game's random
/// generator is spent on it. Chosen again each time the object is placed (enabled) and on its
/// first frame.
class VariantLook : public engine::Component {
public:
    /// Index of the child shown for an object at `local` on its segment, out of `count`.
    static std::size_t Pick(glm::vec3 local, std::size_t count);

    /// The shown child's index.
    std::size_t Shown() const { return shown_; }

protected:
    void OnEnable() override { Show(); }
    void OnStart() override { Show(); }

private:
    void Show();
    std::size_t shown_ = 0;
};

}  // namespace parkour
