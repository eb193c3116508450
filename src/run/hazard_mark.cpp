#include "run/hazard_mark.h"

#include "engine/scene_object.h"
#include "frame/presentation_prefs.h"

namespace parkour {

void HazardMark::Follow() {
    engine::SceneObject* sign = Object().FindChild(mark);
    if (sign == nullptr) return;
    const bool shown = ColourSafe();
    if (sign->ActiveSelf() != shown) sign->SetActive(shown);
}

}  // namespace parkour
