#pragma once

#include <map>
#include <string>
#include <string_view>

#include "gl.h"

namespace engine {
class Log;
class Resources;
}  // namespace engine

namespace backend {

struct Texture {
    GLuint id = 0;
    int width = 0;
    int height = 0;
};

/// Pictures by resource path ("Game/Scene1/Textures/road"), decoded with SDL2_image into RGBA
/// textures that repeat (a scrolling offset wraps around). A path that is missing or does not
/// decode is logged once and remembered as missing. Needs a current GL context.
class TextureCache {
public:
    static constexpr std::string_view kExtensions[] = {".png", ".jpg", ".jpeg", ".bmp", ".tga"};

    TextureCache(engine::Resources& resources, engine::Log& log) : resources_(resources), log_(log) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// nullptr when the picture cannot be had.
    const Texture* Get(std::string_view path);

private:
    engine::Resources& resources_;
    engine::Log& log_;
    std::map<std::string, Texture, std::less<>> textures_;  // id 0: known to be missing
};

}  // namespace backend
