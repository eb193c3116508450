#pragma once

namespace engine {
class ComponentRegistry;
}

namespace parkour {

/// Makes the runner's, pick-ups', hazards', camera's and animation helpers' components available
/// to templates by name, with their fields and event methods:
/// "Role" (speed, jumpSpeed, radiusGuai, leftPos, centerPos, rightPos), "Coin" (speed),
/// "Magnet", "Invincible", "Spring", "Accelerate", "Car" (speed), "JumpIndicator" (speed),
/// "Guai" (speed; method StartRun), "CameraMgr" (speed, cha, fxPath, leftPos, centerPos, rightPos),
/// "CameraController" (speed), "UVAnimation" (allowCurve, curveX, curveY, Direction, Speed),
/// "CharactorEventListener" (isDebug, isShowTinyIdle; the event methods), "ControlModelQuad"
/// (quadPath; method ActiveQuad).
void RegisterRunnerComponents(engine::ComponentRegistry& registry);

}  // namespace parkour
