#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace parkour {

/// A 32-bit decimal integer: surrounding blanks and one sign accepted, nothing else; out of range
/// is nothing.
std::optional<int32_t> ParseInt32(std::string_view text);

/// The pieces of `text` between `separator`s, empty pieces dropped.
std::vector<std::string_view> SplitDropEmpty(std::string_view text, char separator);
/// The same, keeping empty pieces.
std::vector<std::string_view> SplitKeepEmpty(std::string_view text, char separator);

}  // namespace parkour
