/*
 * Reads code lists from a JSON object whose keys are decimal types, and decides which strings
 * count as codes. Reading stops at the first bad key or entry with an error naming it; what was
 * read before that stays in `lists`.
 */
#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "code_store.h"

namespace parkour_server {

namespace {

// The whole text must be one number that fits 32 bits: "12" gives 12, while "12a", " 12" and ""
// give nothing.
std::optional<std::int32_t> ParseType(const std::string& text) {
    std::int32_t value = 0;
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

bool IsValidCode(const std::string& code) {
    if (code.empty() || code.size() > 64) return false;
    for (char c : code) {
        // Bytes past ASCII fail whether char is signed (negative, so below the space) or unsigned
        // (above "~").
        if (c <= ' ' || c > '~' || c == ',' || c == ';') return false;
    }
    return true;
}

bool ReadCodeLists(const std::string& file, CodeLists& lists, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    const auto j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = file + " is not a JSON object of code lists";
        return false;
    }
    for (const auto& [key, list] : j.items()) {
        auto type = ParseType(key);
        if (!type || !list.is_array()) {
            error = file + ": \"" + key + "\" is not a decimal type with a list of codes";
            return false;
        }
        // Indexing creates the entry even for an empty list, so such a type is still known. "1"
        // and "01" both append to type 1.
        auto& codes = lists[*type];
        for (const auto& code : list) {
            if (!code.is_string() || !IsValidCode(code.get<std::string>())) {
                error = file + ": type " + key + " holds an entry that is not a valid code";
                return false;
            }
            codes.push_back(code.get<std::string>());
        }
    }
    return true;
}

}  // namespace parkour_server
