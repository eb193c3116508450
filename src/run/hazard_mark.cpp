/*
 * Finds the sign by name once, then keeps its active flag equal to the colour-safe option.
 */
#include "run/hazard_mark.h"

#include "engine/scene_object.h"
#include "frame/presentation_prefs.h"

namespace parkour {

void HazardMark::Follow() {
    if (!looked_) {
        // Set before the search, so a hazard without a sign is not searched again every frame.
        looked_ = true;
        if (auto* found = Object().FindChild(mark)) {
            sign_ = found->Shared();
            found_ = found;
        }
    }
    if (sign_.expired()) return;
    engine::SceneObject* sign = found_;
    const bool shown = ColourSafe();
    if (sign->ActiveSelf() != shown) sign->SetActive(shown);
}

}  // namespace parkour
