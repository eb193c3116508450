/*
 * Supplies the GLSL text that lit programs share and feeds its uniforms. LitSource joins the
 * shared pieces with a program's own body; once that program is built, Find looks up the uniform
 * locations and Set sends a SceneLighting to them. Set and SetAlpha write to whichever program is
 * in use, so glUseProgram must come first, with the same program that Find was given.
 */
#include "scene_lighting.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "gl_program.h"

namespace backend {

// Both exact curves compute the straight and the power part and let step pick one per channel; a
// shown 0.5 decodes to about 0.214. In ToShownFast the three weights add up to 1, so white stays
// white. Near black the negative term wins (a linear 0.0001 gives about -0.03), which is why the
// sum is clamped.
const char* const kColourGlsl = R"(
vec3 ToLinear(vec3 shown) {
    return mix(shown / 12.92, pow((shown + 0.055) / 1.055, vec3(2.4)), step(0.04045, shown));
}
vec3 ToShown(vec3 linear) {
    linear = clamp(linear, 0.0, 1.0);
    return mix(linear * 12.92, 1.055 * pow(linear, vec3(1.0 / 2.4)) - 0.055, step(0.0031308, linear));
}
// The same curve from three square roots, within a level of 255 above the darkest tenth and
// within three below: a software rasteriser pays dearly for pow on every pixel of the street.
vec3 ToShownFast(vec3 linear) {
    vec3 s1 = sqrt(clamp(linear, 0.0, 1.0));
    vec3 s2 = sqrt(s1);
    vec3 s3 = sqrt(s2);
    return clamp(0.585122381 * s1 + 0.783140355 * s2 - 0.368262736 * s3, 0.0, 1.0);
}
)";

// Lit per fragment in linear light; the result is encoded for the display and then fogged in
// the shown colours, as the sky behind it is drawn.
const char* const kLightingGlsl = R"(
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uRim;
uniform vec3 uCamera;
uniform bool uFog;
uniform vec4 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
uniform float uAlpha;
uniform bool uShadows;
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;

float Sunlit(vec3 shadowPosition) {
    if (!uShadows) return 1.0;
    // The map's filtered comparison blends four texels: edges a texel or two soft, at the cost
    // of one lookup where a software rasteriser shades every pixel of the street.
    // A shadow keeps a fifth of the sun, as a sunny street's bounced light would: shade reads
    // clearly without a dark surface in it going near black.
    return 0.2 + 0.8 * texture(uShadowMap, shadowPosition);
}
vec3 Light(vec3 base, vec3 n, vec3 world, float sunlit) {
    vec3 toLight = -uSunDirection;
    vec3 toEye = normalize(uCamera - world);
    float facing = max(dot(n, toLight), 0.0);
    float diffuse = facing * sunlit;
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    // (n.h)^24 and (1 - n.v)^3 by multiplying: pow costs a logarithm and an exponential a pixel.
    float h = max(dot(n, normalize(toLight + toEye)), 0.0);
    float h2 = h * h, h4 = h2 * h2, h8 = h4 * h4;
    float specular = facing > 0.0 ? h8 * h8 * h8 * 0.3 * sunlit : 0.0;
    float edge = 1.0 - max(dot(n, toEye), 0.0);
    // The rim is a light like the others: a dark surface seen edge on (the far road) stays dark.
    float rim = edge * edge * edge * 0.6;
    return base * (ambient * 0.55 + uSunColor * diffuse * 0.85 + uRim * rim) + uSunColor * specular;
}
vec3 Fogged(vec3 shown, float distance) {
    if (!uFog) return shown;
    float amount = distance < uFogStart ? 0.0
                 : (uFogEnd <= uFogStart ? 1.0 : clamp((distance - uFogStart) / (uFogEnd - uFogStart), 0.0, 1.0));
    return mix(shown, uFogColor.rgb, amount);
}
)";

// The version line has to precede all other code, and the defines must come before the #ifdefs in
// body that test them. Vertex and fragment stages both take the shared text, so either can use its
// uniforms and functions, as a vertex stage does with uShadowMatrix and ToLinear.
std::string LitSource(std::string_view defines, const char* body) {
    std::string source = "#version 330 core\n";
    source += defines;
    source += kColourGlsl;
    source += kLightingGlsl;
    return source + body;
}

// Locations belong to one linked program, so each lit program needs its own LightingUniforms, and
// a rebuilt program needs Find again. Until then they are -1, which glUniform calls silently
// ignore.
void LightingUniforms::Find(const GlProgram& program) {
    sunDirection_ = program.Uniform("uSunDirection");
    sun_ = program.Uniform("uSunColor");
    sky_ = program.Uniform("uSky");
    ground_ = program.Uniform("uGround");
    rim_ = program.Uniform("uRim");
    camera_ = program.Uniform("uCamera");
    fog_ = program.Uniform("uFog");
    fogColor_ = program.Uniform("uFogColor");
    fogStart_ = program.Uniform("uFogStart");
    fogEnd_ = program.Uniform("uFogEnd");
    alpha_ = program.Uniform("uAlpha");
    shadows_ = program.Uniform("uShadows");
    shadowMap_ = program.Uniform("uShadowMap");
    shadowMatrix_ = program.Uniform("uShadowMatrix");
}

void LightingUniforms::Set(const SceneLighting& lighting) const {
    // The shader's dot products expect a unit vector. The direction given may have any length
    // except zero, which has no direction to normalise.
    const glm::vec3 direction = glm::normalize(lighting.lightDirection);
    glUniform3fv(sunDirection_, 1, glm::value_ptr(direction));
    glUniform3fv(sun_, 1, glm::value_ptr(lighting.sun));
    glUniform3fv(sky_, 1, glm::value_ptr(lighting.sky));
    glUniform3fv(ground_, 1, glm::value_ptr(lighting.ground));
    glUniform3fv(rim_, 1, glm::value_ptr(lighting.rim));
    glUniform3fv(camera_, 1, glm::value_ptr(lighting.cameraPosition));
    glUniform1i(fog_, lighting.fog ? 1 : 0);
    glUniform4fv(fogColor_, 1, glm::value_ptr(lighting.fogColor));
    glUniform1f(fogStart_, lighting.fogStart);
    glUniform1f(fogEnd_, lighting.fogEnd);
    glUniform1f(alpha_, lighting.alpha);
    // A map of 0 turns the lookup off in Sunlit, which then returns full sun.
    glUniform1i(shadows_, lighting.shadowMap != 0 ? 1 : 0);
    // Set even without shadows: samplers start at unit 0, and a depth-comparing sampler may not
    // share a unit with the colour sampler when drawing.
    glUniform1i(shadowMap_, kShadowUnit);
    // The sun's view is a parallel projection (w stays 1): its clip space goes straight to the
    // map's texture coordinates and depth, so that a pixel looks its shadow up without a divide.
    const glm::mat4 toMap =
        glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    // Applied right to left, toMap halves and then shifts: a clip coordinate of -1 becomes -0.5 +
    // 0.5 = 0, and 1 becomes 1. Depth is remapped the same way, to match the range stored in the
    // map.
    glUniformMatrix4fv(shadowMatrix_, 1, GL_FALSE, glm::value_ptr(toMap * lighting.shadowMatrix));
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, lighting.shadowMap);
    // Callers bind their colour textures without choosing a unit, so unit 0 has to be active
    // again.
    glActiveTexture(GL_TEXTURE0);
}

// The value stays on the program until the next SetAlpha or Set, which puts the pass's own alpha
// back.
void LightingUniforms::SetAlpha(float alpha) const { glUniform1f(alpha_, alpha); }

}  // namespace backend
