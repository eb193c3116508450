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

/// What a window prepares while its start's screens (the privacy page, the splash) show, a piece
/// a drawing from the second on, so that nothing later waits for it and the first frame waits
/// for none of it: the later screens' packages (their pictures go in at the size they are drawn
/// at), every short sound effect, decoded for the device, the models of the templates
/// the road places, read ahead (a run's first frame read them), the music of the main screen and
/// of a run, and the HTTP library's set-up once it has loaded. Returns the frame hook's id (Engine::RemoveFrameHook ends it).
int StartPreloading(engine::AppContext& context);

}  // namespace parkour
