/*
 * Decodes URL-encoded form text into name and value pairs, and makes arbitrary text fit for a log
 * line. ParseForm splits on the raw separators first and decodes each piece afterwards, so an
 * escaped "&" or "=" stays part of its name or value.
 */
#include "form.h"

#include <algorithm>

namespace parkour_server {

namespace {

// -1 marks a character that is not a hex digit, which Decode uses to spot a malformed escape.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Decode(const std::string& text, std::size_t from, std::size_t to) {
    std::string out;
    out.reserve(to - from);
    for (std::size_t i = from; i < to; ++i) {
        const char c = text[i];
        if (c == '+') {
            // Both digits must lie before `to`, so an escape never reaches into the next field.
            // "%2B" gives 2 * 16 + 11 = 43, a literal "+".
            out += ' ';
        } else if (c == '%' && i + 2 < to && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ParseForm(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string::npos) end = text.size();
        // Empty pieces, as in "a=1&&b=2", add no field.
        if (end > start) {
            const std::size_t equals = text.find('=', start);
            // The search may run past this field: in "a&b=1" the "=" at 3 lies beyond the end at
            // 1, so "a" gets an empty value.
            if (equals == std::string::npos || equals >= end) {
                fields.emplace_back(Decode(text, start, end), std::string());
            } else {
                fields.emplace_back(Decode(text, start, equals), Decode(text, equals + 1, end));
            }
        }
        start = end + 1;
    }
    return fields;
}

std::string EscapeForLog(const std::string& text, std::size_t max) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    const std::size_t n = std::min(text.size(), max);
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Unsigned, so that bytes from 0x80 up do not turn negative and index outside kHex.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c >= 0x7f || c == '\\') {
            // Each escaped byte takes four characters: a line feed becomes \x0a. The output can
            // thus reach four times `max`, plus the dots.
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > max) out += "...";
    return out;
}

}  // namespace parkour_server
