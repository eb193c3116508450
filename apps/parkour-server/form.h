#pragma once

#include <string>
#include <utility>
#include <vector>

namespace parkour_server {

/// The fields of an URL-encoded form ("a=1&b=x+y"), names and values decoded, in order; a
/// field without "=" has an empty value. A malformed escape is kept as it stands.
std::vector<std::pair<std::string, std::string>> ParseForm(const std::string& text);

/// `text` for one log line: control bytes, bytes past ASCII and the backslash as \xNN, cut to
/// `max` bytes of input (then "...").
std::string EscapeForLog(const std::string& text, std::size_t max = 256);

}  // namespace parkour_server
