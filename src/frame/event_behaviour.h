#pragma once

#include "engine/component.h"

namespace parkour {

/// Listens for SOUND_CLICK_BTN and plays the UI's button sound. Placed on a scene object by a
/// template; it has no fields.
class EventBehaviour : public engine::Component {
public:
    /// The UI root's configured button sound, once on the click source at half volume.
    void PlayClickSound();

protected:
    /// Registers PlayClickSound; the first EventBehaviour created keeps the key.
    void OnCreate() override;
};

}  // namespace parkour
