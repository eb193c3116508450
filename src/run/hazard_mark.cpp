#include "run/hazard_mark.h"

#include "engine/scene_object.h"
#include "frame/presentation_prefs.h"

namespace parkour {

void HazardMark::Follow() {
    if (!looked_) {
        looked_ = true;
        if (auto* found = Object().FindChild(mark)) sign_ = found->Shared();
    }
    auto sign = sign_.lock();
    if (!sign) return;
    const bool shown = ColourSafe();
    if (sign->ActiveSelf() != shown) sign->SetActive(shown);
}

}  // namespace parkour
