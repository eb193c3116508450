#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "gl.h"

namespace engine {
class Log;
class Resources;
}  // namespace engine

namespace backend {

struct Texture {
    GLuint id = 0;
    int width = 0;  // the picture's own pixels
    int height = 0;
    float density = 1;  // texels per pixel of the picture: under 1 when it went in smaller
    bool mipmapped = false;
};

/// Pictures by resource path ("Game/Scene1/Textures/road"), decoded with SDL2_image into sRGB
/// textures that repeat (a scrolling offset wraps around). A path that is missing or does not
/// decode is logged once and remembered as missing. Only pictures seen at a slant in the scene
/// need mipmaps; they are built the first time one is asked for with them. A picture that the
/// interface only ever draws smaller than it is (SetDrawnSizes) goes in with no more texels than
/// the window shows of it; drawn larger later (a bigger window, a grown object), it goes in
/// again as large as it is shown, in the next preloading call. Needs a current GL context.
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
    /// show them open. Pictures to go in again larger come first. Returns how many are left.
    std::size_t PreloadSome(double seconds);

    /// The largest size (design units) at which the interface draws each picture it names, and
    /// how many window pixels a design unit takes now; applies to pictures uploaded after it.
    void SetDrawnSizes(std::map<std::string, glm::vec2, std::less<>> sizes) { drawnSizes_ = std::move(sizes); }
    void SetDesignScale(float pixelsPerUnit) { designScale_ = pixelsPerUnit; }
    /// The picture is on the screen at `density` window pixels per pixel of its own: one that
    /// went in with fewer texels than that is uploaded again, at that density, by PreloadSome.
    void Shown(std::string_view path, float density);
    /// Whether a picture waits to go in again larger.
    bool Enlarging() const { return !enlarge_.empty(); }

    /// Lets go of a picture no screen will show again (the start's splash) and leaves it out of
    /// the preloading; asked for again, it is uploaded then.
    void Release(std::string_view path);
    /// How many pictures are on the GPU now.
    std::size_t Uploaded() const;

private:
    bool Upload(std::string_view path, Texture& texture, float density);
    /// Texels per picture pixel for a picture of `width` x `height`, by its largest drawn size.
    float DensityFor(std::string_view path, int width, int height) const;

    std::map<std::string, glm::vec2, std::less<>> drawnSizes_;
    float designScale_ = 1;
    std::map<std::string, float, std::less<>> enlarge_;  // uploaded again at this density

    std::vector<std::string> preload_;
    std::set<std::string, std::less<>> released_;  // never preloaded again
    bool preloadListed_ = false;
    engine::Resources& resources_;
    engine::Log& log_;
    std::map<std::string, Texture, std::less<>> textures_;  // id 0: known to be missing
};

}  // namespace backend
