#include "texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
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

const Texture* TextureCache::Get(std::string_view path) {
    if (auto found = textures_.find(path); found != textures_.end()) {
        return found->second.id != 0 ? &found->second : nullptr;
    }
    Texture& texture = textures_[std::string(path)];
    if (!engine::Resources::IsSafePath(path)) {
        log_.Error("texture " + std::string(path) + ": not a resource path");
        return nullptr;
    }
    auto file = resources_.Resolve(path, kExtensions);
    if (!file) {
        log_.Error("texture " + std::string(path) + ": no such picture");
        return nullptr;
    }
    SDL_Surface* loaded = IMG_Load(file->c_str());
    if (loaded == nullptr) {
        log_.Error("texture " + std::string(path) + ": cannot decode " + file->string() + " (" + IMG_GetError() + ")");
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        log_.Error("texture " + std::string(path) + ": cannot convert (" + SDL_GetError() + ")");
        return nullptr;
    }
    glGenTextures(1, &texture.id);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Row 0 of the picture is its top; texture coordinate v = 0 is the bottom, so it goes in last.
    std::vector<std::uint8_t> flipped(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        std::copy(row, row + rgba->w * 4, flipped.begin() + static_cast<std::ptrdiff_t>(rgba->h - 1 - y) * rgba->w * 4);
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    texture.width = rgba->w;
    texture.height = rgba->h;
    SDL_FreeSurface(rgba);
    return &texture;
}

}  // namespace backend
