#include "ui_renderer.h"

#include <SDL_ttf.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "font_library.h"
#include "model_renderer.h"
#include "scene_lighting.h"
#include "scene_renderer.h"
#include "texture_cache.h"
#include "ui/text_metrics.h"
#include "ui/widgets.h"

namespace backend {
namespace {

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in float aEllipse;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out float vEllipse;
void main() {
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vEllipse = aEllipse;
}
)";

// Pictures are sRGB textures, decoded to linear light as they are sampled: encoded back, they
// show the colours they were drawn in. ALPHA_TEXTURE: the text atlas, whose one channel is the
// coverage of the vertex colour (text and plain shapes). Each has a program of its own: a
// software GL runs both sides of a branch on a uniform, so every text pixel would pay for the
// picture's lookup and its three pow.
const char* kFragmentShader = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in float vEllipse;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 color = vColor;
#ifdef ALPHA_TEXTURE
    color.a *= texture(uTexture, vUv).r;
#else
    vec4 texel = texture(uTexture, vUv);
    color *= vec4(ToShown(texel.rgb), texel.a);
#endif
    if (vEllipse > 0.5) {
        // A soft edge about one pixel wide.
        float d = length(vLocal);
        float edge = fwidth(d);
        color.a *= 1.0 - smoothstep(1.0 - edge, 1.0, d);
    }
    if (color.a <= 0.0) discard;
    fragColor = color;
}
)";

}  // namespace

UiRenderer::~UiRenderer() {
    if (vao_ != 0) glDeleteVertexArrays(1, &vao_);
    if (buffer_ != 0) glDeleteBuffers(1, &buffer_);
    if (pictureSampler_ != 0) glDeleteSamplers(1, &pictureSampler_);
}

bool UiRenderer::Init(std::string& error) {
    for (const bool alphaTexture : {false, true}) {
        Program& p = programs_[alphaTexture ? 1 : 0];
        const std::string fragment = std::string("#version 330 core\n") + (alphaTexture ? "#define ALPHA_TEXTURE 1\n" : "") +
                                     kColourGlsl + kFragmentShader;
        if (!p.program.Build(kVertexShader, fragment.c_str(), error)) return false;
        p.screen = p.program.Uniform("uScreen");
        p.texture = p.program.Uniform("uTexture");
    }
    atlas_.Init();
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const auto attribute = [](GLuint location, GLint count, std::size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, count, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offset));
    };
    attribute(0, 2, offsetof(Vertex, position));
    attribute(1, 2, offsetof(Vertex, uv));
    attribute(2, 4, offsetof(Vertex, color));
    attribute(3, 2, offsetof(Vertex, local));
    attribute(4, 1, offsetof(Vertex, ellipse));
    glBindVertexArray(0);
    // A picture is stretched over its object once: its edges must not blend in the opposite
    // edge, as the repeating wrap the scene's textures keep would make them.
    glGenSamplers(1, &pictureSampler_);
    glSamplerParameteri(pictureSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(pictureSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Pictures are drawn near their own size, face on: no mipmaps to build for them.
    glSamplerParameteri(pictureSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(pictureSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return true;
}

void UiRenderer::Begin(glm::vec2 pixels, float contentScale, std::string defaultFont) {
    screen_ = glm::max(pixels, glm::vec2(1));
    contentScale_ = contentScale > 0 ? contentScale : 1;
    defaultFont_ = std::move(defaultFont);
    drawCalls_ = 0;
    vertices_.clear();
    batches_.clear();
    atlas_.BeginFrame();
}

void UiRenderer::End() { Flush(); }

void UiRenderer::WarmUp() {
    const std::uint8_t texel[4] = {255, 255, 255, 255};
    GLuint picture = 0;
    glGenTextures(1, &picture);
    glBindTexture(GL_TEXTURE_2D, picture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    Begin({1, 1}, 1, defaultFont_);
    const glm::vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const glm::vec2 white = atlas_.WhiteUv();
    Quad(corners, white, white, glm::vec4(1), atlas_.Texture(), true, false);
    Quad(corners, white, white, glm::vec4(1), atlas_.Texture(), true, true);
    Quad(corners, {0, 1}, {1, 0}, glm::vec4(1), picture, false, false);
    End();
    glDeleteTextures(1, &picture);
}

void UiRenderer::Quad(const glm::vec2 corners[4], glm::vec2 uv0, glm::vec2 uv1, glm::vec4 color, GLuint texture,
                      bool alphaTexture, bool ellipse) {
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().alphaTexture != alphaTexture ||
        batches_.back().clip != clip_) {
        batches_.push_back({texture, alphaTexture, vertices_.size(), 0, clip_});
    }
    const float e = ellipse ? 1.0f : 0.0f;
    // corners: top-left, top-right, bottom-right, bottom-left.
    const Vertex v[4] = {{corners[0], {uv0.x, uv0.y}, color, {-1, -1}, e},
                         {corners[1], {uv1.x, uv0.y}, color, {1, -1}, e},
                         {corners[2], {uv1.x, uv1.y}, color, {1, 1}, e},
                         {corners[3], {uv0.x, uv1.y}, color, {-1, 1}, e}};
    vertices_.insert(vertices_.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
    batches_.back().count += 6;
}

void UiRenderer::ItemQuad(const UiDrawItem& item, glm::vec2 origin, glm::vec2 size, glm::vec2 uv0, glm::vec2 uv1,
                          glm::vec4 color, GLuint texture, bool alphaTexture, bool ellipse) {
    const glm::vec2 corners[4] = {ToScreen(item, origin), ToScreen(item, origin + glm::vec2(size.x, 0)),
                                  ToScreen(item, origin + size), ToScreen(item, origin + glm::vec2(0, size.y))};
    Quad(corners, uv0, uv1, color, texture, alphaTexture, ellipse);
}

float UiRenderer::PictureInset(const UiDrawItem& item, const Texture& texture) {
    if (!item.fillsWindow || texture.height <= 0 || item.size.y <= 0) return 0;
    const float object = item.size.x / item.size.y;
    const float picture = static_cast<float>(texture.width) / static_cast<float>(texture.height);
    // Wider than its object by more than its pixels' rounding: a picture made for wide windows.
    return picture > object * 1.02f ? (1 - object / picture) / 2 : 0;
}

float UiRenderer::ShownDensity(const UiDrawItem& item, const Texture& texture, float inset) const {
    const glm::vec2 origin = ToScreen(item, {0, 0});
    const float wide = glm::length(ToScreen(item, {item.size.x, 0}) - origin);
    const float high = glm::length(ToScreen(item, {0, item.size.y}) - origin);
    const float shownWidth = static_cast<float>(texture.width) * (1 - 2 * inset);
    return std::max(shownWidth > 0 ? wide / shownWidth : 0, texture.height > 0 ? high / static_cast<float>(texture.height) : 0);
}

void UiRenderer::FillSides(const UiDrawItem& item, glm::vec2 uv, GLuint texture, bool alphaTexture, float inset) {
    const float left = ToScreen(item, {0, 0}).x;
    const float perUnit = ToScreen(item, {1, 0}).x - left;
    if (perUnit <= 0 || item.size.x <= 0) return;
    const float right = ToScreen(item, {item.size.x, 0}).x;
    const float leftWidth = left / perUnit;
    const float rightWidth = (screen_.x - right) / perUnit;
    const bool picture = !alphaTexture;
    const auto side = [&](float x, float width, float uFrom, float uTo) {
        if (width < 0.5f / perUnit) return;
        const glm::vec2 uv0 = picture ? glm::vec2(uFrom, 1) : uv;
        const glm::vec2 uv1 = picture ? glm::vec2(uTo, 0) : uv;
        ItemQuad(item, {x, 0}, {width, item.size.y}, uv0, uv1, item.color, texture, alphaTexture, false);
    };
    // Beside the object goes first what the picture holds beyond the part the object shows (a
    // picture wider than its object), then the picture mirrored, in its own colours: the edges
    // continue into the window's without a seam.
    const float uPerUnit = (1 - 2 * inset) / item.size.x;
    const float spare = inset > 0 ? inset / uPerUnit : 0;
    const float leftOwn = std::min(leftWidth, spare);
    const float rightOwn = std::min(rightWidth, spare);
    side(-leftOwn, leftOwn, inset - leftOwn * uPerUnit, inset);
    side(item.size.x, rightOwn, 1 - inset, 1 - inset + rightOwn * uPerUnit);
    const float leftRest = leftWidth - leftOwn;
    const float rightRest = rightWidth - rightOwn;
    side(-leftWidth, leftRest, std::min(1.0f, leftRest * uPerUnit), 0);
    side(item.size.x + rightOwn, rightRest, 1, 1 - std::min(1.0f, rightRest * uPerUnit));
}

void UiRenderer::DrawList(const UiDrawList& list, const SceneLighting& lighting) {
    PrepareTexts(list);
    const glm::vec2 white = atlas_.WhiteUv();
    for (const auto& item : list.items) {
        clip_ = item.clip;
        switch (item.kind) {
            case UiDrawItem::Kind::Fill:
                ItemQuad(item, {0, 0}, item.size, white, white, item.color, atlas_.Texture(), true, item.ellipse);
                if (item.fillsWindow && !item.ellipse) FillSides(item, white, atlas_.Texture(), true, 0);
                break;
            case UiDrawItem::Kind::Picture:
                if (const Texture* texture = textures_.Get(item.picture, false)) {
                    // Pictures are stored bottom row first: the top of the object takes v = 1. A
                    // picture wider than a window-filling object shows its middle there.
                    const float inset = PictureInset(item, *texture);
                    if (texture->density < 1) textures_.Shown(item.picture, ShownDensity(item, *texture, inset));
                    ItemQuad(item, {0, 0}, item.size, {inset, 1}, {1 - inset, 0}, item.color, texture->id, false,
                             false);
                    if (item.fillsWindow) FillSides(item, glm::vec2(0), texture->id, false, inset);
                }
                break;
            case UiDrawItem::Kind::Text:
                Text(item);
                break;
            case UiDrawItem::Kind::Graph:
                Graph(item, lighting);
                break;
        }
    }
    clip_.reset();
}

void UiRenderer::Scissor(const std::optional<glm::vec4>& clip) const {
    if (!clip) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // GL counts rows from the bottom of the screen.
    const int left = static_cast<int>(std::floor(clip->x));
    const int right = static_cast<int>(std::ceil(clip->z));
    const int bottom = static_cast<int>(std::floor(screen_.y - clip->w));
    const int top = static_cast<int>(std::ceil(screen_.y - clip->y));
    glEnable(GL_SCISSOR_TEST);
    glScissor(left, bottom, std::max(0, right - left), std::max(0, top - bottom));
}

std::vector<std::string> UiRenderer::WrapLines(TTF_Font* font, std::string_view text, int maxWidth) const {
    return ui::WrapText(text, maxWidth, FontFit(font));
}

const UiRenderer::Layout& UiRenderer::LayOut(TTF_Font* font, int pixelSize, std::string_view text, int maxWidth) {
    if (auto found = layouts_.find(std::make_tuple(font, pixelSize, maxWidth, text)); found != layouts_.end()) {
        return found->second;
    }
    // Texts that change all the time (a distance, a countdown) leave old layouts behind.
    constexpr std::size_t kMaxLayouts = 4096;
    if (layouts_.size() >= kMaxLayouts) layouts_.clear();
    Layout layout{WrapLines(font, text, maxWidth), TTF_FontLineSkip(font)};
    return layouts_.emplace(std::make_tuple(font, pixelSize, maxWidth, std::string(text)), std::move(layout)).first->second;
}

const UiRenderer::Layout* UiRenderer::TextLayout(const UiDrawItem& item, TTF_Font*& font, int& pixelSize) {
    const ui::TextField& field = *item.text;
    const float size = item.fontSize > 0 ? item.fontSize : field.FontSize();
    pixelSize = std::max(1, static_cast<int>(std::lround(size * contentScale_)));
    font = fonts_.Get(field.Font().empty() ? defaultFont_ : field.Font(), pixelSize);
    if (font == nullptr) return nullptr;
    const int maxWidth = static_cast<int>(std::floor(item.size.x * contentScale_));
    return &LayOut(font, pixelSize, field.Text(), maxWidth);
}

void UiRenderer::PrepareTexts(const UiDrawList& list) {
    // Every new line goes into the atlas before anything of the frame draws from it: writing
    // a texture that queued draws read makes a software GL finish all the frame's drawing so far.
    for (bool emptied = false;; emptied = true) {
        for (const auto& item : list.items) {
            if (item.kind != UiDrawItem::Kind::Text) continue;
            TTF_Font* font = nullptr;
            int pixelSize = 0;
            if (const Layout* layout = TextLayout(item, font, pixelSize)) {
                for (const auto& line : layout->lines) atlas_.Line(font, pixelSize, line);
            }
        }
        if (!atlas_.Full()) return;
        // Nothing has drawn from it yet this frame: start again in an empty one, and in a larger
        // one when the frame's own lines did not fit in the emptied one.
        if (emptied && atlas_.Grow()) continue;
        atlas_.Clear();
        if (emptied) return;
    }
}

void UiRenderer::Text(const UiDrawItem& item) {
    const ui::TextField& field = *item.text;
    TTF_Font* font = nullptr;
    int pixelSize = 0;
    const Layout* layout = TextLayout(item, font, pixelSize);
    if (layout == nullptr) return;
    const auto& lines = layout->lines;
    const float lineHeight = static_cast<float>(layout->lineSkip) / contentScale_;
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    // Centred vertically in a field taller than its text, and so is a text grown past its own
    // size (a larger text setting), which thus grows about the field's middle; from the top
    // otherwise.
    const bool grown = item.fontSize > field.FontSize();
    float y = item.size.y > blockHeight || grown ? (item.size.y - blockHeight) * 0.5f : 0.0f;
    const float alignment = field.Align() == "center" ? 0.5f : field.Align() == "right" ? 1.0f : 0.0f;
    for (const auto& line : lines) {
        if (const AtlasLine* entry = atlas_.Line(font, pixelSize, line)) {
            const glm::vec2 size{entry->width / contentScale_, entry->height / contentScale_};
            const float x = (item.size.x - size.x) * alignment;
            ItemQuad(item, {x, y}, size, entry->uv0, entry->uv1, item.color, atlas_.Texture(), true, false);
        }
        y += lineHeight;
    }
}

void UiRenderer::DrawLabels(const std::vector<ScreenLabel>& labels) {
    for (const auto& label : labels) {
        const int pixelSize = std::max(1, label.fontSize);
        TTF_Font* font = fonts_.Get(defaultFont_, pixelSize);
        if (font == nullptr) continue;
        UiDrawItem item;  // screen pixels: the identity transform
        item.size = label.size;
        float y = 0;
        const Layout& layout = LayOut(font, pixelSize, label.text, static_cast<int>(label.size.x));
        for (const auto& line : layout.lines) {
            if (const AtlasLine* entry = atlas_.Line(font, pixelSize, line)) {
                const glm::vec2 origin = label.position + glm::vec2(0, y);
                ItemQuad(item, origin, {entry->width, entry->height}, entry->uv0, entry->uv1, label.color,
                         atlas_.Texture(), true, false);
            }
            y += static_cast<float>(layout.lineSkip);
        }
    }
}

void UiRenderer::Flush() {
    if (batches_.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const Program& p : programs_) {
        glUseProgram(p.program.Id());
        glUniform2f(p.screen, screen_.x, screen_.y);
        glUniform1i(p.texture, 0);
    }
    const Program* inUse = nullptr;
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const std::size_t bytes = vertices_.size() * sizeof(Vertex);
    // Fresh storage for every upload, so that the draws of an earlier flush of this frame need
    // not be finished before it is written.
    bufferCapacity_ = std::max(bytes, bufferCapacity_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bufferCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    for (const auto& batch : batches_) {
        glBindSampler(0, batch.alphaTexture ? 0 : pictureSampler_);  // the text atlas keeps its own
        glBindTexture(GL_TEXTURE_2D, batch.texture);
        const Program& p = programs_[batch.alphaTexture ? 1 : 0];
        if (inUse != &p) {
            glUseProgram(p.program.Id());
            inUse = &p;
        }
        Scissor(batch.clip);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.first), static_cast<GLsizei>(batch.count));
        ++drawCalls_;
    }
    Scissor(std::nullopt);
    glBindSampler(0, 0);
    glBindVertexArray(0);
    vertices_.clear();
    batches_.clear();
}

void UiRenderer::Graph(const UiDrawItem& item, const SceneLighting& lighting) {
    Flush();
    // World (x right, y up, z away from the viewer) to the holder's own space: origin at its
    // centre, y turned down; then through the item's transform to pixels, then to clip space.
    const float k = kDesignUnitsPerWorldUnit;
    const glm::mat4 toLocal = glm::translate(glm::mat4(1.0f), glm::vec3(item.size * 0.5f, 0.0f)) *
                              glm::scale(glm::mat4(1.0f), glm::vec3(k, -k, 1.0f));
    glm::mat4 toScreen(1.0f);
    toScreen[0] = glm::vec4(item.toScreen[0][0], item.toScreen[0][1], 0, 0);
    toScreen[1] = glm::vec4(item.toScreen[1][0], item.toScreen[1][1], 0, 0);
    toScreen[3] = glm::vec4(item.toScreen[2][0], item.toScreen[2][1], 0, 1);
    glm::mat4 toClip(1.0f);
    toClip[0][0] = 2.0f / screen_.x;
    toClip[1][1] = -2.0f / screen_.y;
    toClip[2][2] = 1.0f / kHolderDepth;
    toClip[3] = glm::vec4(-1, 1, 0, 1);

    SceneLighting holderLighting = lighting;
    holderLighting.fog = false;
    holderLighting.alpha = item.color.a;
    holderLighting.shadowMap = 0;  // the sun's map is of the street, not of the holder
    holderLighting.cameraPosition = glm::vec3(0, 0, -kHolderDepth);  // the viewer, in front of the holder
    glClear(GL_DEPTH_BUFFER_BIT);
    scene_.Begin();
    scene_.Gather(*item.target, {});
    Scissor(item.clip);
    scene_.Draw(glm::mat4(1.0f), toClip * toScreen * toLocal, holderLighting);
    Scissor(std::nullopt);
    drawCalls_ += scene_.DrawCalls();
    if (models_ != nullptr) {
        models_->Begin();
        models_->Gather(*item.target, {}, 0xffffffffu);
        models_->Draw(glm::mat4(1.0f), toClip * toScreen * toLocal, holderLighting);
        drawCalls_ += models_->DrawCalls();
    }
}

}  // namespace backend
