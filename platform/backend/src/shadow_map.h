#pragma once

#include <glm/mat4x4.hpp>

#include "gl.h"

namespace backend {

/// The sun's depth map: a depth texture that casters are drawn into from the sun, then sampled
/// with comparison by the surfaces that receive shadows. Needs a current GL context.
class ShadowMap {
public:
    static constexpr int kSize = 1024;

    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    /// False when the context cannot render to a depth texture (then nothing casts shadows).
    bool Init();
    /// Binds the map as the render target, cleared; the caller draws the casters, then End().
    void Begin();
    void End(int viewportWidth, int viewportHeight);

    GLuint Texture() const { return texture_; }
    bool Ready() const { return framebuffer_ != 0; }

private:
    GLuint framebuffer_ = 0;
    GLuint texture_ = 0;
};

}  // namespace backend
