#include "texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdint>
#include <vector>

#include "engine/log.h"
#include "engine/resources.h"

namespace backend {

TextureCache::~TextureCache() {
    for (auto& [path, texture] : textures_) {
        if (texture.id != 0) glDeleteTextures(1, &texture.id);
    }
}

const Texture* TextureCache::Get(std::string_view path, bool mipmaps) {
    auto found = textures_.find(path);
    if (found == textures_.end()) {
        found = textures_.emplace(std::string(path), Texture{}).first;
        if (!Upload(path, found->second)) return nullptr;
    }
    Texture& texture = found->second;
    if (texture.id == 0) return nullptr;
    if (mipmaps && !texture.mipmapped) {
        glBindTexture(GL_TEXTURE_2D, texture.id);
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        texture.mipmapped = true;
    }
    return &texture;
}

bool TextureCache::Upload(std::string_view path, Texture& texture) {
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
    glGenTextures(1, &texture.id);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    // Row 0 of the picture is its top; texture coordinate v = 0 is the bottom, so it goes in
    // last: the decoded picture is ours to turn upside down in place.
    auto* pixels = static_cast<std::uint8_t*>(rgba->pixels);
    for (int top = 0, bottom = rgba->h - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(pixels + static_cast<std::ptrdiff_t>(top) * rgba->pitch,
                         pixels + static_cast<std::ptrdiff_t>(top) * rgba->pitch + rgba->w * 4,
                         pixels + static_cast<std::ptrdiff_t>(bottom) * rgba->pitch);
    }
    // Colour pictures are sRGB: sampled, they come back in linear light for the shaders' maths.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    texture.width = rgba->w;
    texture.height = rgba->h;
    SDL_FreeSurface(rgba);
    return true;
}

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
    while (!preload_.empty() && std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
        const std::string path = std::move(preload_.back());
        preload_.pop_back();
        if (!textures_.contains(path) && !released_.contains(path)) Get(path, false);
    }
    return preload_.size();
}

void TextureCache::Release(std::string_view path) {
    released_.emplace(path);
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
