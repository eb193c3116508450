#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <string>

#include "gl.h"
#include "gl_program.h"

namespace backend {

/// The sky behind the scene: a dome with a gradient from the horizon, where fog meets it in the
/// fog's colour, up to a deeper blue overhead, and a soft sun where the light comes from. Drawn
/// at the far plane, after the clear and before the scene. Needs a current GL context.
class SkyRenderer {
public:
    struct Look {
        glm::vec3 horizon{0.70f, 0.82f, 0.93f};
        glm::vec3 zenith{0.33f, 0.55f, 0.85f};
        glm::vec3 sun{1.0f, 0.95f, 0.80f};
        /// The way the light travels; the sun sits opposite.
        glm::vec3 lightDirection{-0.35f, -1.0f, 0.45f};
    };

    SkyRenderer() = default;
    ~SkyRenderer();
    SkyRenderer(const SkyRenderer&) = delete;
    SkyRenderer& operator=(const SkyRenderer&) = delete;

    bool Init(std::string& error);
    void Draw(const glm::mat4& view, const glm::mat4& projection, const Look& look);

private:
    GlProgram program_;
    GLint toWorld_ = -1, horizon_ = -1, zenith_ = -1, sun_ = -1, sunDirection_ = -1;
    GLuint vao_ = 0;
};

}  // namespace backend
