#pragma once

// Helpers for the hand-written record conversions of this folder; not for use elsewhere.

#include <nlohmann/json.hpp>
#include <string_view>

namespace parkour::record_fields {

/// Reads member `name` into `field` unless it is missing or null; a wrong type throws.
template <class Field>
void Read(const nlohmann::json& j, std::string_view name, Field& field) {
    auto found = j.find(name);
    if (found == j.end() || found->is_null()) return;
    found->get_to(field);
}

}  // namespace parkour::record_fields
