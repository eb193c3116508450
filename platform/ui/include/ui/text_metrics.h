#pragma once

#include <functional>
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
class TextMetrics {
public:
    using Measure = std::function<TextBlock(const TextField& field, float width)>;

    void SetMeasure(Measure measure) { measure_ = std::move(measure); }
    TextBlock Layout(const TextField& field, float width) const;

    static TextBlock Estimate(const TextField& field, float width);

private:
    Measure measure_;
};

}  // namespace ui
