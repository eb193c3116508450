#pragma once

#include <functional>
#include <map>
#include <tuple>
#include <glm/vec2.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class TextField;

/// How many characters (not bytes) of `text` fit in `maxWidth` pixels, for the wrapping below.
using FitCharacters = std::function<int(std::string_view text, int maxWidth)>;

/// The lines a text shows in a field `maxWidth` wide: broken at new lines, then wherever a line
/// is too wide (at a space for Latin words, anywhere in CJK text; one character at least per
/// line). A width of 0 or less breaks at new lines only.
std::vector<std::string> WrapText(std::string_view text, int maxWidth, const FitCharacters& fit);

/// The byte length of the first `characters` UTF-8 characters of `text`.
std::size_t Utf8Prefix(std::string_view text, int characters);

/// What a text takes when it is laid out in a field: its lines, the widest of them and the
/// height of one line, in design units.
struct TextBlock {
    int lines = 0;
    float widest = 0;
    float lineHeight = 0;
};

/// Measures texts as the screen draws them. A window (and the headless game) installs the
/// measure of the real fonts; without one, an estimate from the font size stands in (CJK
/// characters one em wide, ASCII with the default face's own advances, anything else one em).
///
/// A text scale above 1 (a player's larger text) makes every field's text grow by that much
/// where its field has the room: DrawnSize is the largest size from the field's own up to the
/// scaled one at which the text still fits the field's width and lines, so a larger text never
/// overflows a layout that held the normal one.
class TextMetrics {
public:
    /// The text's block at font size `size` in a field `width` wide.
    using Measure = std::function<TextBlock(const TextField& field, int size, float width)>;

    void SetMeasure(Measure measure);
    /// The text as it is drawn: at DrawnSize, in the field's width.
    TextBlock Layout(const TextField& field, float width) const;
    /// The font size the field is drawn at under the text scale; never below its own size.
    int DrawnSize(const TextField& field, float width) const;

    /// 1 normal, 1.25 or 1.5 larger; values below 1 or not finite count as 1.
    void SetScale(float scale);
    float Scale() const { return scale_; }

    static TextBlock Estimate(const TextField& field, int size, float width);
    /// Whether a block fits a field of `size`: no line wider, no more lines than the height
    /// holds (one line always counts as held).
    static bool Fits(const TextBlock& block, glm::vec2 size);

private:
    TextBlock Measured(const TextField& field, int size, float width) const;

    Measure measure_;
    float scale_ = 1;
    // DrawnSize's answers by text, font, own and largest size and room: a frame asks again for
    // every text it draws.
    using FitKey = std::tuple<std::string, std::string, int, int, float, float>;
    mutable std::map<FitKey, int> fitted_;
};

}  // namespace ui
