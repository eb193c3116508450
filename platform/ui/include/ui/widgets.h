#pragma once

#include <cstdint>
#include <glm/vec4.hpp>
#include <optional>
#include <string>

#include "ui/text_catalogue.h"
#include "ui/ui_object.h"

namespace ui {

/// Colours are RGBA in 0..1.
using Color = glm::vec4;

/// A line or block of text. An empty font means the toolkit's default font.
///
/// A text of the catalogue (a LocalText) is taken again whenever the catalogue's language
/// changes, so every field shows the language chosen, shown or hidden; a plain text stays as set.
class TextField : public UiObject {
public:
    std::string_view Kind() const override { return "text"; }
    const std::string& Text() const {
        if (local_ && catalogue_->Generation() != generation_) TakeLocalText();
        return text_;
    }
    void SetText(std::string text) {
        local_.reset();
        text_ = std::move(text);
    }
    /// Shows a text of the current context's catalogue.
    void SetText(LocalText text);
    /// The catalogue text shown, or nullptr for a plain one.
    const LocalText* Local() const { return local_ ? &*local_ : nullptr; }
    int FontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size; }
    const std::string& Font() const { return font_; }
    void SetFont(std::string font) { font_ = std::move(font); }
    Color TextColor() const { return color_; }
    void SetTextColor(Color color) { color_ = color; }
    /// "left", "center" or "right".
    const std::string& Align() const { return align_; }
    void SetAlign(std::string align) { align_ = std::move(align); }

private:
    void TakeLocalText() const;

    mutable std::string text_;
    std::optional<LocalText> local_;
    const TextCatalogue* catalogue_ = nullptr;
    mutable std::uint64_t generation_ = 0;
    int fontSize_ = 24;
    std::string font_;
    Color color_{0, 0, 0, 1};
    std::string align_ = "left";
};

/// A picture, by resource path or ui:// item URL, stretched over the object's size.
class Image : public UiObject {
public:
    std::string_view Kind() const override { return "image"; }
    const std::string& Url() const { return url_; }
    void SetUrl(std::string url) { url_ = std::move(url); }
    Color Tint() const { return tint_; }
    void SetTint(Color tint) { tint_ = tint; }

private:
    std::string url_;
    Color tint_{1, 1, 1, 1};
};

/// A loader shows the picture its URL names (resource path or ui:// item URL); an empty URL
/// shows nothing.
class Loader : public Image {
public:
    std::string_view Kind() const override { return "loader"; }
};

/// A plain filled rectangle or ellipse.
class Shape : public UiObject {
public:
    std::string_view Kind() const override { return "shape"; }
    Color Fill() const { return fill_; }
    void SetFill(Color fill) { fill_ = fill; }
    bool Ellipse() const { return ellipse_; }
    void SetEllipse(bool ellipse) { ellipse_ = ellipse; }

private:
    Color fill_{1, 1, 1, 1};
    bool ellipse_ = false;
};

}  // namespace ui
