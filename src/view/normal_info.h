#pragma once

#include <cstdint>
#include <functional>

namespace parkour {

/// A small parameter record handed to a view when it is opened.
struct NormalInfo {
    std::int32_t index = -1;
    std::int32_t noIndex = 0;
    std::int32_t type = 0;
};

/// A NormalInfo with a callback; nothing in the game creates one.
struct NormalInfoCallBack : NormalInfo {
    std::function<void()> callback;
};

}  // namespace parkour
