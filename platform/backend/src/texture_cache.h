#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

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
    bool mipmapped = false;
};

/// Pictures by resource path ("Game/Scene1/Textures/road"), decoded with SDL2_image into sRGB
/// textures that repeat (a scrolling offset wraps around). A path that is missing or does not
/// decode is logged once and remembered as missing. Only pictures seen at a slant in the scene
/// need mipmaps; they are built the first time one is asked for with them. Needs a current GL
/// context.
class TextureCache {
public:
    static constexpr std::string_view kExtensions[] = {".png", ".jpg", ".jpeg", ".bmp", ".tga"};

    TextureCache(engine::Resources& resources, engine::Log& log) : resources_(resources), log_(log) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// nullptr when the picture cannot be had.
    const Texture* Get(std::string_view path, bool mipmaps = true);

    /// Uploads pictures of the asset roots not asked for yet, until `seconds` have been spent:
    /// called once a frame from the start, it has them all in place before the screens that
    /// show them open. Returns how many are left.
    std::size_t PreloadSome(double seconds);

    /// Lets go of a picture no screen will show again (the start's splash) and leaves it out of
    /// the preloading; asked for again, it is uploaded then.
    void Release(std::string_view path);
    /// How many pictures are on the GPU now.
    std::size_t Uploaded() const;

private:
    bool Upload(std::string_view path, Texture& texture);

    std::vector<std::string> preload_;
    std::set<std::string, std::less<>> released_;  // never preloaded again
    bool preloadListed_ = false;
    engine::Resources& resources_;
    engine::Log& log_;
    std::map<std::string, Texture, std::less<>> textures_;  // id 0: known to be missing
};

}  // namespace backend
