#pragma once

#include "engine/component.h"

namespace parkour {

/// Destroys its own object `duration` seconds after its start hook. The wait runs on this
/// component: deactivating the object first stops it for good, and the object stays.
///
/// The class name hides Component::Destroy() inside this class; callers that want to remove
/// the component itself write `engine::Component::Destroy()`.
class Destroy : public engine::Component {
public:
    /// Seconds; set on the object template.
    float duration = 2;

    engine::Routine DestorySelf();

protected:
    void OnStart() override;
};

}  // namespace parkour
