#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "engine/component.h"

namespace engine {
class SceneObject;
}
namespace ui {
class UiObject;
}

namespace parkour {

/// Runs a TimerCountDown for a UI element: on the scene object whose panel shows the element,
/// so that the countdown lives and pauses with what displays it.
class TimeCountdown : public engine::Component {
public:
    std::function<void(std::chrono::seconds)> onChange;
    std::function<void()> onOver;
    /// The scene object of the panel that shows the element given to initBase.
    std::shared_ptr<engine::SceneObject> timeObject;

    /// Without a panel showing `timeObj`, logs an error and leaves timeObject empty.
    void initBase(std::function<void(std::chrono::seconds)> onChange, std::function<void()> onOver,
                  const ui::UiObject& timeObj);
    /// Starts, or restarts from `totalSeconds` at its next step, the countdown on timeObject,
    /// replacing its earlier callbacks.
    void countdown(int totalSeconds);
};

}  // namespace parkour
