#include "ui/text_metrics.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>

#include "ui/widgets.h"

namespace ui {

namespace {

// The default face's line height over its size.
constexpr float kLineHeightPerSize = 1.45f;
// The advances of the default face's printable ASCII characters (' ' to '~'), in hundredths of
// its size, regular and bold. Every other character is taken one em wide: the CJK face draws
// its punctuation beyond ASCII ('·', '“') full width too.
constexpr std::array<std::uint8_t, 95> kRegularAdvances = {
    22, 32, 47, 56, 56, 92, 68, 28, 34, 34, 47, 56, 28, 35, 28, 39,
    56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 28, 28, 56, 56, 56, 47,
    95, 61, 66, 64, 69, 59, 55, 69, 73, 29, 54, 65, 54, 81, 72, 74,
    63, 74, 64, 60, 60, 72, 58, 88, 57, 53, 60, 34, 39, 34, 56, 56,
    61, 56, 62, 51, 62, 55, 33, 56, 61, 28, 28, 55, 28, 93, 61, 61,
    62, 62, 39, 47, 38, 61, 52, 80, 50, 52, 48, 34, 27, 34, 56,
};
constexpr std::array<std::uint8_t, 95> kBoldAdvances = {
    23, 37, 57, 59, 59, 96, 74, 33, 38, 38, 51, 59, 33, 37, 33, 39,
    59, 59, 59, 59, 59, 59, 59, 59, 59, 59, 33, 33, 59, 59, 59, 51,
    101, 64, 68, 66, 71, 62, 59, 72, 76, 33, 57, 69, 58, 85, 75, 77,
    67, 77, 68, 62, 63, 75, 62, 92, 63, 58, 61, 38, 39, 38, 59, 57,
    63, 59, 64, 53, 64, 58, 37, 60, 64, 30, 31, 60, 32, 96, 64, 63,
    64, 64, 44, 50, 42, 64, 58, 86, 56, 57, 51, 38, 30, 38, 59,
};

// The code point starting at `text[i]`; `i` moves past it.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t code = extra == 3 ? lead & 0x07u : extra == 2 ? lead & 0x0Fu : extra == 1 ? lead & 0x1Fu : lead;
    for (; extra > 0 && i < text.size(); --extra) code = (code << 6) | (static_cast<unsigned char>(text[i++]) & 0x3Fu);
    return code;
}

float EstimatedWidth(std::string_view text, int fontSize, bool bold) {
    const auto& advances = bold ? kBoldAdvances : kRegularAdvances;
    float width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t code = NextCodePoint(text, i);
        const float em = code >= 0x20 && code < 0x7F ? static_cast<float>(advances[code - 0x20]) / 100.0f : 1.0f;
        width += static_cast<float>(fontSize) * em;
    }
    return width;
}

}  // namespace

std::size_t Utf8Prefix(std::string_view text, int characters) {
    std::size_t i = 0;
    for (int c = 0; c < characters && i < text.size(); ++c) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

std::vector<std::string> WrapText(std::string_view text, int maxWidth, const FitCharacters& fit) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view paragraph = text.substr(start, end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        while (maxWidth > 0 && !paragraph.empty()) {
            const int count = fit(paragraph, maxWidth);
            if (count < 0) break;
            std::size_t bytes = Utf8Prefix(paragraph, count);
            if (bytes >= paragraph.size()) break;
            if (bytes == 0) bytes = Utf8Prefix(paragraph, 1);  // one character wider than the field
            // Latin words break at a space when there is one; CJK text breaks anywhere.
            const std::size_t space = paragraph.substr(0, bytes).rfind(' ');
            if (space != std::string_view::npos && space > 0) bytes = space;
            lines.emplace_back(paragraph.substr(0, bytes));
            paragraph.remove_prefix(bytes);
            while (!paragraph.empty() && paragraph.front() == ' ') paragraph.remove_prefix(1);
        }
        lines.emplace_back(paragraph);
        start = end + 1;
    }
    return lines;
}

TextBlock TextMetrics::Measured(const TextField& field, int size, float width) const {
    return measure_ ? measure_(field, size, width) : Estimate(field, size, width);
}

TextBlock TextMetrics::Layout(const TextField& field, float width) const {
    return Measured(field, DrawnSize(field, width), width);
}

void TextMetrics::SetScale(float scale) {
    scale_ = std::isfinite(scale) && scale > 1 ? scale : 1.0f;
    fitted_.clear();
}

void TextMetrics::SetMeasure(Measure measure) {
    measure_ = std::move(measure);
    fitted_.clear();
}

bool TextMetrics::Fits(const TextBlock& block, glm::vec2 size) {
    // Rounding of layouts and fonts: a text over its room by less than this still fits.
    constexpr float kSlack = 1.0f;
    if (size.x > 0 && block.widest > size.x + kSlack) return false;
    if (block.lineHeight <= 0) return true;
    const int room = std::max(1, static_cast<int>(std::floor((size.y + kSlack) / block.lineHeight)));
    return block.lines <= room;
}

int TextMetrics::DrawnSize(const TextField& field, float width) const {
    const int own = std::max(1, field.FontSize());
    if (scale_ <= 1 || field.Text().empty()) return own;
    const glm::vec2 room{width, field.Size().y};
    const int largest = static_cast<int>(std::lround(static_cast<float>(own) * scale_));
    const FitKey key{field.Text(), field.Font(), own, largest, width, room.y};
    if (auto found = fitted_.find(key); found != fitted_.end()) return found->second;
    // Texts that change all the time (a distance, a countdown) leave old entries behind.
    constexpr std::size_t kMaxEntries = 4096;
    if (fitted_.size() >= kMaxEntries) fitted_.clear();
    // Down from the scaled size a unit at a time: the first that fits is the largest.
    int chosen = own;
    for (int size = largest; size > own; --size) {
        if (Fits(Measured(field, size, width), room)) {
            chosen = size;
            break;
        }
    }
    fitted_.emplace(key, chosen);
    return chosen;
}

TextBlock TextMetrics::Estimate(const TextField& field, int size, float width) {
    size = std::max(1, size);
    const bool bold = field.Font().find("Bold") != std::string::npos;
    const auto fit = [size, bold](std::string_view text, int maxWidth) {
        int count = 0;
        float used = 0;
        for (std::size_t i = 0; i < text.size(); ++count) {
            const std::size_t before = i;
            NextCodePoint(text, i);
            used += EstimatedWidth(text.substr(before, i - before), size, bold);
            if (used > static_cast<float>(maxWidth)) break;
        }
        return count;
    };
    TextBlock block;
    block.lineHeight = kLineHeightPerSize * static_cast<float>(size);
    for (const auto& line : WrapText(field.Text(), static_cast<int>(std::floor(width)), fit)) {
        ++block.lines;
        block.widest = std::max(block.widest, EstimatedWidth(line, size, bold));
    }
    return block;
}

}  // namespace ui
