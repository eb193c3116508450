#pragma once

#include <string>
#include <string_view>

namespace parkour {

/// The built-in address of the game's server: the reference server on loopback.
struct IPConfig {
    static constexpr const char* IP_CONFIG = "http://127.0.0.1:8787/";
};

/// The server's base URL and the endpoint paths appended to it.
class NetHeaderConfig {
public:
    static constexpr const char* CONFIG_LIST = "config/list";
    static constexpr const char* CODE_DRAW = "code/draw";

    /// The base URL of every request, ending in "/"; IPConfig::IP_CONFIG until set.
    static const std::string& IP();
    /// Takes an http or https URL with a host; a missing final "/" is added, since paths are
    /// appended without a separator. Anything else is refused (logged) and the URL kept.
    static bool SetIP(std::string_view url);
};

}  // namespace parkour
