/*
 * Moves the object by polling held keys each frame; at speed 5, a frame of 0.02 s gives a step of
 * 0.1. W wins over S and D over A, while one key of each pair can act together.
 */
#include "run/camera_controller.h"

#include "engine/app_context.h"
#include "engine/input.h"

namespace parkour {

void CameraController::OnUpdate() {
    auto& input = engine::AppContext::Current().Single<engine::Input>();
    auto& transform = GetTransform();
    const float step = GetEngine().GetClock().DeltaTime() * speed;
    if (input.KeyHeld("w")) {
        transform.Translate(glm::vec3(0, 0, 1) * step);
    } else if (input.KeyHeld("s")) {
        transform.Translate(glm::vec3(0, 0, -1) * step);
    }
    if (input.KeyHeld("d")) {
        transform.Translate(glm::vec3(1, 0, 0) * step);
    } else if (input.KeyHeld("a")) {
        transform.Translate(glm::vec3(-1, 0, 0) * step);
    }
}

}  // namespace parkour
