/*
 * Reads the current context's PresentationPrefs on each query, so a changed setting shows at the
 * next call.
 */
#include "frame/presentation_prefs.h"

#include "engine/app_context.h"

namespace parkour {

bool ReducedMotion() { return engine::AppContext::Current().Single<PresentationPrefs>().reducedMotion; }

bool ColourSafe() { return engine::AppContext::Current().Single<PresentationPrefs>().colourSafe; }

}  // namespace parkour
