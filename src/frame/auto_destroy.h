#pragma once

#include <memory>

#include "engine/component.h"

namespace ui {
class ObjectWrapper;
}

namespace parkour {

/// Disposes a UI 3D wrapper (and so the effect object it shows) `duration` seconds after its
/// start hook. The wait runs on the UI timers' routine host, so it completes even when this
/// component's object is deactivated or destroyed meanwhile.
class AutoDestroy : public engine::Component {
public:
    /// Seconds.
    float duration = 2;
    /// Set before the start hook runs.
    std::shared_ptr<ui::ObjectWrapper> goWrapper;

    /// Waits `duration`, then disposes goWrapper.
    engine::Routine DestorySelf();

protected:
    void OnStart() override;
};

}  // namespace parkour
