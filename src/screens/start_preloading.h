#pragma once

namespace engine {
class AppContext;
}

namespace parkour {

/// What a window reads while its start's screens (the privacy page, the splash) show, a piece a
/// drawing from the second on, so that nothing later waits for it and the first frame waits for
/// none of it: every short sound effect decoded for the device, then the runner the save has
/// chosen, whose reading was most of the main screen's first frame. Returns the frame hook's id
/// (Engine::RemoveFrameHook ends it).
int StartPreloading(engine::AppContext& context);

}  // namespace parkour
