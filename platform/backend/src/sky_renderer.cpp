/*
 * Fills the background with a sky gradient and a sun glow, using one triangle and no vertex
 * buffer. Init must succeed before Draw, which turns the camera matrices into world directions for
 * the shader to colour. Draw leaves blending and culling off and the depth test at less-or-equal,
 * so later passes set what they need.
 */
#include "sky_renderer.h"

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

namespace backend {
namespace {

// One triangle over the whole screen; each corner carries the world direction it looks along.
const char* kVertexShader = R"(#version 330 core
uniform mat4 uToWorld;
out vec3 vDirection;
void main() {
    vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 near = uToWorld * vec4(corner, -1.0, 1.0);
    vec4 far = uToWorld * vec4(corner, 1.0, 1.0);
    vDirection = far.xyz / far.w - near.xyz / near.w;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

// Directions below the horizon clamp to its colour. A height of 0.5 gives 0.5^0.6, about 0.66 of
// the way to the zenith. Ten degrees off the sun, the 400th power has all but vanished while the
// 12th is still about 0.83: a small disc in a wide glow.
const char* kFragmentShader = R"(#version 330 core
in vec3 vDirection;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uSun;
uniform vec3 uSunDirection;
out vec4 fragColor;
void main() {
    vec3 d = normalize(vDirection);
    float up = clamp(d.y, 0.0, 1.0);
    vec3 sky = mix(uHorizon, uZenith, pow(up, 0.6));
    float towards = max(dot(d, uSunDirection), 0.0);
    // towards^400 and towards^12 by squaring: pow costs a logarithm and an exponential a pixel.
    float t2 = towards * towards, t4 = t2 * t2, t8 = t4 * t4, t16 = t8 * t8;
    float t32 = t16 * t16, t64 = t32 * t32, t128 = t64 * t64, t256 = t128 * t128;
    sky += uSun * (t256 * t128 * t16 * 0.9 + t8 * t4 * 0.18);
    fragColor = vec4(min(sky, vec3(1.0)), 1.0);
}
)";

}  // namespace

SkyRenderer::~SkyRenderer() {
    if (vao_ != 0) glDeleteVertexArrays(1, &vao_);
}

bool SkyRenderer::Init(std::string& error) {
    if (!program_.Build(kVertexShader, kFragmentShader, error)) {
        error = "sky program: " + error;
        return false;
    }
    toWorld_ = program_.Uniform("uToWorld");
    horizon_ = program_.Uniform("uHorizon");
    zenith_ = program_.Uniform("uZenith");
    sun_ = program_.Uniform("uSun");
    sunDirection_ = program_.Uniform("uSunDirection");
    glGenVertexArrays(1, &vao_);  // a core context draws nothing without one bound
    return true;
}

void SkyRenderer::Draw(const glm::mat4& view, const glm::mat4& projection, const Look& look) {
    const glm::mat4 toWorld = glm::inverse(projection * view);
    // The shader's dot product needs a unit vector, so a zero light direction is not allowed.
    const glm::vec3 towardsSun = -glm::normalize(look.lightDirection);
    glUseProgram(program_.Id());
    glUniformMatrix4fv(toWorld_, 1, GL_FALSE, glm::value_ptr(toWorld));
    glUniform3fv(horizon_, 1, glm::value_ptr(look.horizon));
    glUniform3fv(zenith_, 1, glm::value_ptr(look.zenith));
    glUniform3fv(sun_, 1, glm::value_ptr(look.sun));
    glUniform3fv(sunDirection_, 1, glm::value_ptr(towardsSun));
    // At the far plane, behind everything: drawn after the opaque scene, only where it left
    // the cleared depth, so that hidden sky costs nothing to shade.
    glEnable(GL_DEPTH_TEST);
    // The triangle's depth equals the cleared depth of 1, which a strict less test would reject.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // Depth clears obey this mask too, so the next one would do nothing if it stayed off.
    glDepthMask(GL_TRUE);
}

}  // namespace backend
