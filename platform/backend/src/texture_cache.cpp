/*
 * Keeps one OpenGL texture per picture path and shrinks, replaces or drops it as the interface's
 * needs change. Get and PreloadSome both load through Upload, which decodes a picture, turns it
 * over, perhaps shrinks it and hands it to the GPU. A failed load stays in textures_ with id 0, so
 * the path is not tried again until Release forgets it. Shown notes in enlarge_ which shrunken
 * pictures have become too coarse, and a later PreloadSome with time to spend replaces them.
 */
#include "texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <cstdint>
#include <vector>

#include "engine/log.h"
#include "engine/resources.h"

namespace backend {
namespace {

// A picture shown at more than this share of its pixels goes in whole: resampling it would
// soften it for little.
constexpr float kWorthShrinking = 0.9f;
// Shown this much denser than it went in, a picture goes in again.
constexpr float kEnlargeAbove = 1.05f;

}  // namespace

TextureCache::~TextureCache() {
    for (auto& [path, texture] : textures_) {
        if (texture.id != 0) glDeleteTextures(1, &texture.id);
    }
}

// The entry goes into the map before the upload, so a failure leaves id 0 behind and later calls
// return nullptr without decoding or logging again. The pointer survives changes to other paths,
// since std::map does not move its nodes, but PreloadSome may put a new id behind it and Release
// ends it.
const Texture* TextureCache::Get(std::string_view path, bool mipmaps) {
    auto found = textures_.find(path);
    if (found == textures_.end()) {
        found = textures_.emplace(std::string(path), Texture{}).first;
        if (!Upload(path, found->second, 0)) return nullptr;
    }
    Texture& texture = found->second;
    if (texture.id == 0) return nullptr;
    if (mipmaps && texture.density < 1) {
        // Seen at a slant in the scene, a picture needs every pixel it has.
        enlarge_.erase(found->first);
        glDeleteTextures(1, &texture.id);
        // Cleared before the upload: if that fails, id 0 marks the picture as missing instead of
        // naming a deleted texture, and if it succeeds the mipmaps are built anew below.
        texture = {};
        if (!Upload(path, texture, 1)) return nullptr;
    }
    if (mipmaps && !texture.mipmapped) {
        glBindTexture(GL_TEXTURE_2D, texture.id);
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        texture.mipmapped = true;
    }
    return &texture;
}

// The axis that needs more texels decides. A 1000 x 500 picture drawn at most 200 x 150 units at
// scale 2 takes 400 x 300 window pixels; the ratios are 0.4 and 0.6, so 0.6 is returned.
float TextureCache::DensityFor(std::string_view path, int width, int height) const {
    auto found = drawnSizes_.find(path);
    if (found == drawnSizes_.end() || width <= 0 || height <= 0) return 1;
    const glm::vec2 shown = found->second * designScale_;
    const float density = std::max(shown.x / static_cast<float>(width), shown.y / static_cast<float>(height));
    return density < kWorthShrinking ? density : 1;
}

void TextureCache::Shown(std::string_view path, float density) {
    auto found = textures_.find(path);
    if (found == textures_.end() || found->second.id == 0 || found->second.density >= 1) return;
    // A texture at density 0.5 shown at 0.52 stays as it is, being under 0.525; shown at 0.6 it is
    // queued at 0.63. The margin saves an upload for every small step of growth.
    if (density <= found->second.density * kEnlargeAbove) return;
    float& wanted = enlarge_[found->first];
    wanted = std::max(wanted, std::min(density * kEnlargeAbove, 1.0f));
}

// `density` 0: as many texels as the picture's largest drawn size needs.
bool TextureCache::Upload(std::string_view path, Texture& texture, float density) {
    if (!engine::Resources::IsSafePath(path)) {
        log_.Error("texture " + std::string(path) + ": not a resource path");
        return false;
    }
    auto file = resources_.Resolve(path, kExtensions);
    if (!file) {
        log_.Error("texture " + std::string(path) + ": no such picture");
        return false;
    }
    SDL_Surface* loaded = IMG_Load(file->c_str());
    if (loaded == nullptr) {
        log_.Error("texture " + std::string(path) + ": cannot decode " + file->string() + " (" + IMG_GetError() + ")");
        return false;
    }
    // A picture decoded as RGBA bytes already (most are) needs no converted copy.
    SDL_Surface* rgba = loaded->format->format == SDL_PIXELFORMAT_ABGR8888 && !SDL_MUSTLOCK(loaded)
                            ? loaded
                            : SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    if (rgba != loaded) SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        log_.Error("texture " + std::string(path) + ": cannot convert (" + SDL_GetError() + ")");
        return false;
    }
    // Row 0 of the picture is its top; texture coordinate v = 0 is the bottom, so it goes in
    // last: the decoded picture is ours to turn upside down in place.
    auto* pixels = static_cast<std::uint8_t*>(rgba->pixels);
    for (int top = 0, bottom = rgba->h - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(pixels + static_cast<std::ptrdiff_t>(top) * rgba->pitch,
                         pixels + static_cast<std::ptrdiff_t>(top) * rgba->pitch + rgba->w * 4,
                         pixels + static_cast<std::ptrdiff_t>(bottom) * rgba->pitch);
    }
    if (density <= 0) density = DensityFor(path, rgba->w, rgba->h);
    const int width = rgba->w, height = rgba->h;
    // Rounding up keeps both axes from falling short of the density: 101 x 51 at 0.5 becomes 51 x
    // 26. The minimum of 1 covers a drawn size of zero.
    if (density < 1) {
        // Bilinear, as the GPU sampled the whole picture at that size before.
        SDL_Surface* smaller = SDL_CreateRGBSurfaceWithFormat(
            0, std::max(1, static_cast<int>(std::ceil(static_cast<float>(width) * density))),
            std::max(1, static_cast<int>(std::ceil(static_cast<float>(height) * density))), 32, SDL_PIXELFORMAT_ABGR8888);
        if (smaller != nullptr && SDL_SoftStretchLinear(rgba, nullptr, smaller, nullptr) == 0) {
            SDL_FreeSurface(rgba);
            rgba = smaller;
            pixels = static_cast<std::uint8_t*>(rgba->pixels);
        } else if (smaller != nullptr) {
            SDL_FreeSurface(smaller);  // goes in whole
        }
    }
    glGenTextures(1, &texture.id);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Rows may be padded, so GL is told their full length in pixels. It is reset after the upload
    // because the setting would otherwise apply to other textures too.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    // Colour pictures are sRGB: sampled, they come back in linear light for the shaders' maths.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Measured from the surface that really went in, since rounding or a failed shrink changes it:
    // 51 of 101 and 26 of 51 give about 0.505, the smaller ratio.
    texture.density = std::min(static_cast<float>(rgba->w) / static_cast<float>(width),
                               static_cast<float>(rgba->h) / static_cast<float>(height));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    texture.width = width;
    texture.height = height;
    SDL_FreeSurface(rgba);
    return true;
}

// The time is checked before each picture, not during one, so a call can overrun by one upload.
// Listing the roots happens in the first call only and is not counted in the time.
std::size_t TextureCache::PreloadSome(double seconds) {
    if (!preloadListed_) {
        preloadListed_ = true;
        for (const auto& root : resources_.Roots()) {
            std::error_code error;
            for (std::filesystem::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
                if (!it->is_regular_file(error)) continue;
                const auto extension = it->path().extension().string();
                if (std::find(std::begin(kExtensions), std::end(kExtensions), extension) == std::end(kExtensions)) continue;
                auto relative = it->path().lexically_relative(root);
                relative.replace_extension();
                preload_.push_back(relative.generic_string());
            }
        }
    }
    const auto start = std::chrono::steady_clock::now();
    const auto spent = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    while (!enlarge_.empty() && spent() < seconds) {
        const auto [path, density] = *enlarge_.begin();
        // Taken off the queue before the upload, so a picture that fails is not tried again in
        // every call.
        enlarge_.erase(enlarge_.begin());
        auto found = textures_.find(path);
        if (found == textures_.end() || found->second.id == 0) continue;
        Texture larger;
        if (!Upload(path, larger, density)) continue;  // logged; the smaller one stays
        glDeleteTextures(1, &found->second.id);
        found->second = larger;
    }
    while (!preload_.empty() && spent() < seconds) {
        const std::string path = std::move(preload_.back());
        preload_.pop_back();
        // A path can be listed twice, from two roots or with two extensions, or be in the map
        // already; entries known to be missing are skipped as well.
        if (!textures_.contains(path) && !released_.contains(path)) Get(path, false);
    }
    return preload_.size() + enlarge_.size();
}

// The path is noted even if the picture was never uploaded, so that preloading skips it. Get does
// not look at released_, and erasing the entry also drops a missing mark, so a later request tries
// the file afresh.
void TextureCache::Release(std::string_view path) {
    released_.emplace(path);
    if (auto waiting = enlarge_.find(path); waiting != enlarge_.end()) enlarge_.erase(waiting);
    auto found = textures_.find(path);
    if (found == textures_.end()) return;
    if (found->second.id != 0) glDeleteTextures(1, &found->second.id);
    textures_.erase(found);
}

std::size_t TextureCache::Uploaded() const {
    return static_cast<std::size_t>(std::count_if(textures_.begin(), textures_.end(), [](const auto& entry) {
        return entry.second.id != 0;
    }));
}

}  // namespace backend
