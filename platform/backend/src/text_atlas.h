#pragma once

#include <glm/vec2.hpp>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "gl.h"

typedef struct _TTF_Font TTF_Font;

namespace backend {

/// Where a rendered line of text sits in the atlas. uv0 is its top-left corner.
struct AtlasLine {
    glm::vec2 uv0{0, 0}, uv1{0, 0};
    int width = 0, height = 0;  // pixels
};

/// One alpha-only texture holding every line of text drawn lately, rendered once by SDL2_ttf
/// and reused while its text stays the same, plus a white block for plain fills: shapes and
/// texts then share one texture and batch together. Emptying it costs no upload. A full atlas
/// is emptied by its user before any draw of the frame reads it (UiRenderer gathers a frame's
/// lines first), or else at the start of the next frame; one whose emptied self cannot hold
/// a frame's lines (a screen of long texts, a line wider than it) grows to twice its side, up
/// to kMaxSize. It starts small: a few screens of short texts fill a fraction of it.
class TextAtlas {
public:
    static constexpr int kInitialSize = 1024;
    static constexpr int kMaxSize = 2048;

    TextAtlas() = default;
    ~TextAtlas();
    TextAtlas(const TextAtlas&) = delete;
    TextAtlas& operator=(const TextAtlas&) = delete;

    void Init();
    GLuint Texture() const { return texture_; }
    /// A texel inside the white block.
    glm::vec2 WhiteUv() const { return {1.0f / static_cast<float>(size_), 1.0f / static_cast<float>(size_)}; }
    /// Its side in texels.
    int Size() const { return size_; }

    /// Empties the atlas if it ran full during the last frame.
    void BeginFrame();
    /// The line rendered in `font`, which is at `pixelSize` now; nullptr for empty text, a line
    /// wider than the largest atlas, or a full atlas (also one too small for the line).
    const AtlasLine* Line(TTF_Font* font, int pixelSize, std::string_view text);

    int Lines() const { return static_cast<int>(lines_.size()); }
    /// Whether a line did not fit since the atlas was last emptied.
    bool Full() const { return full_; }
    /// Forgets every line; their places are reused.
    void Clear();
    /// Forgets every line and doubles the side; false (and nothing done) at kMaxSize.
    bool Grow();

private:
    void Allocate(int size);

    GLuint texture_ = 0;
    int size_ = 0;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    bool full_ = false;
    std::map<std::tuple<TTF_Font*, int, std::string>, AtlasLine, std::less<>> lines_;
};

}  // namespace backend
