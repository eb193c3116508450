#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <string_view>

#include "gl.h"

namespace backend {

class GlProgram;

/// How a pass is lit and fogged. Primitives and models share it, so that both sit in one light.
/// Colours are linear light except the fog's, which is the colour shown (it meets the sky's).
struct SceneLighting {
    /// The way the light travels, in world space; normalised by the renderers.
    glm::vec3 lightDirection{-0.35f, -1.0f, 0.45f};
    glm::vec3 sun{1.0f, 0.93f, 0.80f};      // a warm, slightly golden key
    glm::vec3 sky{0.62f, 0.72f, 0.86f};     // ambient from above
    glm::vec3 ground{0.36f, 0.32f, 0.28f};  // ambient from below
    glm::vec3 rim{0.55f, 0.65f, 0.85f};     // a cool edge that lifts a shape off the street
    glm::vec3 cameraPosition{0};
    bool fog = false;
    glm::vec4 fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogStart = 0;
    float fogEnd = 300;
    /// Multiplies every surface's alpha (a graph holder fading with its UI).
    float alpha = 1;
    /// The sun's depth map (0: no shadows) and the sun's parallel view and projection, from
    /// world space to its clip space.
    GLuint shadowMap = 0;
    glm::mat4 shadowMatrix{1.0f};
};

/// The opaque surfaces (writing depth), or the see-through ones blended over them.
enum class Pass { Opaque, Blended };

/// Texture unit the shadow map is bound to while a lit program draws; unit 0 holds the colour.
constexpr int kShadowUnit = 1;

/// GLSL of the sRGB curve both ways: vec3 ToLinear(vec3 shown), vec3 ToShown(vec3 linear), and
/// vec3 ToShownFast(vec3 linear), close enough for lit surfaces and much cheaper.
extern const char* const kColourGlsl;
/// GLSL shared by the lit programs, after kColourGlsl: the uniforms of SceneLighting and
///   float Sunlit(vec3 shadowPosition)                      1 in the sun, 0.2 in full shadow
///   vec3 Light(vec3 base, vec3 n, vec3 world, float sunlit) hemisphere + sun + specular + rim
///   vec3 Fogged(vec3 shown, float distance)                 linear fog in the shown colours
extern const char* const kLightingGlsl;

/// A lit program's stage: the version line, `defines`, both pieces above, then `body`.
std::string LitSource(std::string_view defines, const char* body);

/// Where a lit program keeps the uniforms of SceneLighting.
class LightingUniforms {
public:
    void Find(const GlProgram& program);
    /// Sets them on the program in use and binds the shadow map to kShadowUnit (unit 0 active
    /// again afterwards).
    void Set(const SceneLighting& lighting) const;
    /// Sets only the alpha multiplier (a mesh fading on its own), on the program in use.
    void SetAlpha(float alpha) const;

private:
    GLint sunDirection_ = -1, sun_ = -1, sky_ = -1, ground_ = -1, rim_ = -1, camera_ = -1, fog_ = -1,
          fogColor_ = -1, fogStart_ = -1, fogEnd_ = -1, alpha_ = -1, shadows_ = -1, shadowMap_ = -1,
          shadowMatrix_ = -1;
};

}  // namespace backend
