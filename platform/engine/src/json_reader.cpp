/*
 * Pairs a JSON value with the path that led to it, so that a failure can name its place: member
 * "b" read under "/a" gets the path "/a/b".
 */
#include "engine/json_reader.h"

#include <algorithm>

namespace engine {

const JsonReader& JsonReader::OnlyMembers(std::initializer_list<std::string_view> known) const {
    ExpectObject();
    for (const auto& [name, value] : value_.items()) {
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            // Fails through a reader made for the member, so the message points at the member and
            // not at the object around it.
            JsonReader(value, where_ + "/" + name).Fail("unknown member");
        }
    }
    return *this;
}

JsonReader JsonReader::Member(std::string_view name) const {
    auto member = FindMember(name);
    if (!member) Fail("needs a member \"" + std::string(name) + "\"");
    return *member;
}

std::optional<JsonReader> JsonReader::FindMember(std::string_view name) const {
    ExpectObject();
    auto found = value_.find(name);
    if (found == value_.end()) return std::nullopt;
    return JsonReader(*found, where_ + "/" + std::string(name));
}

// Cuts the library's "[json.exception...] " prefix; text without it is returned whole.
std::string JsonReader::Message(const nlohmann::json::exception& e) {
    const std::string text = e.what();
    const auto end = text.starts_with("[json.exception.") ? text.find("] ") : std::string::npos;
    return end == std::string::npos ? text : text.substr(end + 2);
}

}  // namespace engine
