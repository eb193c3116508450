#pragma once

// Helpers for the hand-written record conversions of this folder; not for use elsewhere.

#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>

namespace parkour::record_fields {

/// Whether the number `value` lies within the range of the integer type Field.
template <class Field>
bool FitsInteger(const nlohmann::json& value) {
    if (value.is_number_unsigned()) return value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<Field>::max());
    if (value.is_number_integer()) {
        const auto wide = value.get<int64_t>();
        if constexpr (std::is_signed_v<Field>) {
            return wide >= std::numeric_limits<Field>::min() && wide <= std::numeric_limits<Field>::max();
        } else {
            return wide >= 0 && static_cast<uint64_t>(wide) <= std::numeric_limits<Field>::max();
        }
    }
    // A fraction reads as its whole part, as the JSON reader converts it; beyond the range the
    // conversion has no defined result.
    const double real = value.get<double>();
    return real > static_cast<double>(std::numeric_limits<Field>::min()) - 1.0 &&
           real < static_cast<double>(std::numeric_limits<Field>::max()) + 1.0;
}

/// Reads member `name` into `field` unless it is missing or null; a wrong type, or a number
/// that does not fit an integer field, throws.
template <class Field>
void Read(const nlohmann::json& j, std::string_view name, Field& field) {
    auto found = j.find(name);
    if (found == j.end() || found->is_null()) return;
    if constexpr (std::is_integral_v<Field> && !std::is_same_v<Field, bool>) {
        if (found->is_number() && !FitsInteger<Field>(*found)) {
            // The JSON reader's own error, so that callers catch it with its type errors.
            throw nlohmann::json::out_of_range::create(406, "\"" + std::string(name) + "\" is out of range", &*found);
        }
    }
    found->get_to(field);
}

}  // namespace parkour::record_fields
