#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "backend/ui_draw_list.h"
#include "gl.h"
#include "gl_program.h"
#include "text_atlas.h"

typedef struct _TTF_Font TTF_Font;

namespace backend {

class FontLibrary;
class SceneRenderer;
class ModelRenderer;
class TextureCache;
struct Texture;
struct SceneLighting;

/// A debug label as the immediate-mode GUI asked for it, in screen pixels.
struct ScreenLabel {
    glm::vec2 position{0, 0}, size{0, 0};
    std::string text;
    int fontSize = 14;
    glm::vec4 color{1, 1, 1, 1};
};

/// Draws a UI draw list: fills, pictures and texts in as few calls as their textures allow
/// (fills and texts share the text atlas), graph holders through the scene renderer.
class UiRenderer {
public:
    /// Design units a world unit spans inside a graph holder.
    static constexpr float kDesignUnitsPerWorldUnit = 100.0f;
    /// A holder's object is drawn within this many world units in front of and behind the UI.
    static constexpr float kHolderDepth = 10.0f;

    UiRenderer(TextureCache& textures, FontLibrary& fonts, SceneRenderer& scene)
        : textures_(textures), fonts_(fonts), scene_(scene) {}
    /// Graph holders also show the model meshes of their objects when given one.
    void SetModels(ModelRenderer* models) { models_ = models; }
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    bool Init(std::string& error);

    /// Starts a frame on a screen of `pixels`; `contentScale` is pixels per design unit.
    void Begin(glm::vec2 pixels, float contentScale, std::string defaultFont);
    void DrawList(const UiDrawList& list, const SceneLighting& lighting);
    void DrawLabels(const std::vector<ScreenLabel>& labels);
    void End();
    /// Draws a quad of each kind (a picture, text, a round shape) once, as SceneRenderer::WarmUp
    /// does for the scene; the caller clears afterwards.
    void WarmUp();

    int DrawCalls() const { return drawCalls_; }

private:
    struct Vertex {
        glm::vec2 position;
        glm::vec2 uv;
        glm::vec4 color;
        glm::vec2 local;  // -1..1 across the quad, for ellipses
        float ellipse;
    };
    struct Batch {
        GLuint texture;
        bool alphaTexture;
        std::size_t first, count;
        std::optional<glm::vec4> clip;
    };
    /// Limits the drawing that follows to `clip` (screen pixels, left top right bottom), or not.
    void Scissor(const std::optional<glm::vec4>& clip) const;

    void Quad(const glm::vec2 corners[4], glm::vec2 uv0, glm::vec2 uv1, glm::vec4 color, GLuint texture,
              bool alphaTexture, bool ellipse);
    /// The share of a picture's width (0 to 0.5) left out at each edge of a window-filling object
    /// whose picture is wider than it: the object shows the middle, the window beside it the rest.
    static float PictureInset(const UiDrawItem& item, const Texture& texture);
    /// Window pixels per pixel of the picture where `item` shows it.
    float ShownDensity(const UiDrawItem& item, const Texture& texture, float inset) const;
    /// The parts of the window beside the design area, for an item that fills the window; `inset`
    /// as PictureInset gives it.
    void FillSides(const UiDrawItem& item, glm::vec2 uv, GLuint texture, bool alphaTexture, float inset);
    void ItemQuad(const UiDrawItem& item, glm::vec2 origin, glm::vec2 size, glm::vec2 uv0, glm::vec2 uv1,
                  glm::vec4 color, GLuint texture, bool alphaTexture, bool ellipse);
    void Text(const UiDrawItem& item);
    /// Puts the lines of every text of `list` into the atlas, emptying it first if they do not fit.
    void PrepareTexts(const UiDrawList& list);
    struct Layout;
    /// The laid-out lines of a text item, with the face and pixel size they are drawn in.
    const Layout* TextLayout(const UiDrawItem& item, TTF_Font*& font, int& pixelSize);
    void Flush();
    void Graph(const UiDrawItem& item, const SceneLighting& lighting);
    /// Splits `text` into lines that fit `maxWidth` pixels (0: no limit) in `font`.
    std::vector<std::string> WrapLines(TTF_Font* font, std::string_view text, int maxWidth) const;
    struct Layout {
        std::vector<std::string> lines;
        int lineSkip = 0;  // pixels from one line to the next
    };
    /// The lines of `text` in `font`, which is at `pixelSize` now, as last laid out: measuring
    /// again each frame would reload the glyphs of a face whose size changed in between.
    const Layout& LayOut(TTF_Font* font, int pixelSize, std::string_view text, int maxWidth);

    TextureCache& textures_;
    FontLibrary& fonts_;
    SceneRenderer& scene_;
    ModelRenderer* models_ = nullptr;
    struct Program {
        GlProgram program;
        GLint screen = -1, texture = -1;
    };
    Program programs_[2];  // pictures, the text atlas
    TextAtlas atlas_;
    std::map<std::tuple<TTF_Font*, int, int, std::string>, Layout, std::less<>> layouts_;
    GLuint vao_ = 0, buffer_ = 0;
    GLuint pictureSampler_ = 0;
    std::size_t bufferCapacity_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
    std::optional<glm::vec4> clip_;  // of the draw item being added
    glm::vec2 screen_{1, 1};
    float contentScale_ = 1;
    std::string defaultFont_;
    int drawCalls_ = 0;
};

}  // namespace backend
