#include "text_atlas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <vector>

namespace backend {
namespace {
constexpr int kWhiteBlock = 4;
constexpr int kPadding = 1;  // keeps linear filtering from reaching a neighbour
}  // namespace

TextAtlas::~TextAtlas() {
    if (texture_ != 0) glDeleteTextures(1, &texture_);
}

void TextAtlas::Init() {
    glGenTextures(1, &texture_);
    Allocate(kInitialSize);
}

void TextAtlas::Allocate(int size) {
    size_ = size;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Left as it comes: nothing reads a texel outside the lines, each uploaded with its zeroed
    // padding, and the white block, as nothing reads what an emptied atlas's old lines left.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    const std::vector<std::uint8_t> white(static_cast<std::size_t>(kWhiteBlock) * kWhiteBlock, 255);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWhiteBlock, kWhiteBlock, GL_RED, GL_UNSIGNED_BYTE, white.data());
    Clear();
}

bool TextAtlas::Grow() {
    if (size_ >= kMaxSize) return false;
    Allocate(std::min(size_ * 2, kMaxSize));
    return true;
}

void TextAtlas::Clear() {
    // Only the bookkeeping: new lines overwrite the old ones with their padding, so emptying
    // the atlas uploads nothing (the white block in the corner stays).
    lines_.clear();
    shelfX_ = kWhiteBlock + kPadding;
    shelfY_ = 0;
    shelfHeight_ = kWhiteBlock;
    full_ = false;
}

void TextAtlas::BeginFrame() {
    if (full_) Clear();
}

const AtlasLine* TextAtlas::Line(TTF_Font* font, int pixelSize, std::string_view text) {
    if (font == nullptr || text.empty()) return nullptr;
    if (auto found = lines_.find(std::make_tuple(font, pixelSize, text)); found != lines_.end()) return &found->second;
    if (full_) return nullptr;

    const std::string line(text);
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, line.c_str(), white);
    if (rendered == nullptr) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (rgba == nullptr) return nullptr;
    const int w = rgba->w, h = rgba->h;
    if (w + kPadding > size_ || h + kPadding > size_) {
        // A larger atlas may take it.
        if (w + kPadding <= kMaxSize && h + kPadding <= kMaxSize) full_ = true;
        SDL_FreeSurface(rgba);
        return nullptr;
    }
    if (shelfX_ + w + kPadding > size_) {
        shelfY_ += shelfHeight_ + kPadding;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + kPadding > size_) {
        full_ = true;
        SDL_FreeSurface(rgba);
        return nullptr;
    }
    // The line with a zeroed border of its padding all round: what an older line left next to
    // its place must not bleed into its edges (the border only overlaps other lines' padding).
    const int left = std::max(shelfX_ - kPadding, 0), top = std::max(shelfY_ - kPadding, 0);
    const int right = std::min(shelfX_ + w + kPadding, size_), bottom = std::min(shelfY_ + h + kPadding, size_);
    const int paddedW = right - left;
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(paddedW) * (bottom - top), 0);
    for (int y = 0; y < h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        auto* into = alpha.data() + static_cast<std::size_t>(y + shelfY_ - top) * paddedW + (shelfX_ - left);
        for (int x = 0; x < w; ++x) into[x] = row[x * 4 + 3];
    }
    SDL_FreeSurface(rgba);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, left, top, paddedW, bottom - top, GL_RED, GL_UNSIGNED_BYTE, alpha.data());

    AtlasLine entry;
    entry.width = w;
    entry.height = h;
    const auto side = static_cast<float>(size_);
    entry.uv0 = {static_cast<float>(shelfX_) / side, static_cast<float>(shelfY_) / side};
    entry.uv1 = {static_cast<float>(shelfX_ + w) / side, static_cast<float>(shelfY_ + h) / side};
    shelfX_ += w + kPadding;
    shelfHeight_ = std::max(shelfHeight_, h);
    auto [slot, inserted] = lines_.emplace(std::make_tuple(font, pixelSize, line), entry);
    return &slot->second;
}

}  // namespace backend
