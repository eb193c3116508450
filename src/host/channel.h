#pragma once

#include <string>
#include <string_view>

namespace parkour {

/// The store channels the game can be built for.
struct Channel {
    static constexpr const char* OPPO = "oppo";
    static constexpr const char* MI = "mi";
    static constexpr const char* VIVO = "vivo";
    static constexpr const char* WDJ = "wdj";
    static constexpr const char* IOS = "ios";

    static bool IsKnown(std::string_view name);
};

/// The channel of this build, which decides which host calls are sent. Set once at start-up.
class Global {
public:
    /// Channel::MI until set.
    static const std::string& channel();
    /// A name that is not one of Channel's is refused (logged) and the channel kept.
    static bool SetChannel(std::string_view name);
};

}  // namespace parkour
