#include "ui/text_metrics.h"

#include <algorithm>
#include <cmath>

#include "ui/widgets.h"

namespace ui {

namespace {

// The default face's line height over its size, and a Latin character's mean width.
constexpr float kLineHeightPerSize = 1.45f;
constexpr float kLatinWidthPerSize = 0.55f;

// The code point starting at `text[i]`; `i` moves past it.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t code = extra == 3 ? lead & 0x07u : extra == 2 ? lead & 0x0Fu : extra == 1 ? lead & 0x1Fu : lead;
    for (; extra > 0 && i < text.size(); --extra) code = (code << 6) | (static_cast<unsigned char>(text[i++]) & 0x3Fu);
    return code;
}

float EstimatedWidth(std::string_view text, int fontSize) {
    float width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t code = NextCodePoint(text, i);
        width += static_cast<float>(fontSize) * (code >= 0x1100 ? 1.0f : kLatinWidthPerSize);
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

TextBlock TextMetrics::Layout(const TextField& field, float width) const {
    return measure_ ? measure_(field, width) : Estimate(field, width);
}

TextBlock TextMetrics::Estimate(const TextField& field, float width) {
    const int size = std::max(1, field.FontSize());
    const auto fit = [size](std::string_view text, int maxWidth) {
        int count = 0;
        float used = 0;
        for (std::size_t i = 0; i < text.size(); ++count) {
            const std::size_t before = i;
            NextCodePoint(text, i);
            used += EstimatedWidth(text.substr(before, i - before), size);
            if (used > static_cast<float>(maxWidth)) break;
        }
        return count;
    };
    TextBlock block;
    block.lineHeight = kLineHeightPerSize * static_cast<float>(size);
    for (const auto& line : WrapText(field.Text(), static_cast<int>(std::floor(width)), fit)) {
        ++block.lines;
        block.widest = std::max(block.widest, EstimatedWidth(line, size));
    }
    return block;
}

}  // namespace ui
