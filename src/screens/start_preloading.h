#pragma once

namespace engine {
class AppContext;
class Engine;
}  // namespace engine

namespace parkour {

/// Starts reading the models of the runner the save has chosen, on threads of their own
/// (ModelLibrary::ReadAhead), so that the main screen finds them read: their reading was most of
/// the work of opening it. Nothing is read for a save naming a role the game lacks.
void ReadChosenRunnerAhead(engine::Engine& engine);

/// What a window decodes while its start's screens (the privacy page, the splash) show, a piece
/// a drawing from the second on, so that nothing later waits for it and the first frame waits
/// for none of it: every short sound effect, for the device. Returns the frame hook's id
/// (Engine::RemoveFrameHook ends it).
int StartPreloading(engine::AppContext& context);

}  // namespace parkour
