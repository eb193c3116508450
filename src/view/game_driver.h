#pragma once

#include <functional>
#include <memory>

#include "engine/component.h"

namespace engine {
class Engine;
}

namespace parkour {

/// Runs timed routines for objects that are not scene components (pop-up windows, the request
/// client, plain classes). It lives on a persistent scene object named "GameDriver"; destroying
/// or deactivating that object stops every routine on it. The routines belong to their callers,
/// which keep the handles they need to stop them.
class GameDriver : public engine::Component {
  public:
    /// The driver created last, or nullptr when there is none; never creates one.
    static GameDriver* Ins();
    /// Creates the persistent object "GameDriver" with its driver (kept across scenes).
    static std::shared_ptr<GameDriver> Create(engine::Engine& engine);

    /// Calls `action` (may be empty) once, `second` seconds from now; never inside this call.
    void DealyDoAction(std::function<void()> action, float second);
    engine::Routine DelaySecondDoSth(std::function<void()> action, float second);

  protected:
    void OnCreate() override;
};

}  // namespace parkour
