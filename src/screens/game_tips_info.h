#pragma once

#include <functional>
#include <string>

namespace parkour {

/// The payload of a tip.
struct GameTipsInfo {
    bool isShowBtn = false;
    /// The text to show.
    std::string context;
    std::function<void()> callBack;
    std::function<void()> skip;
};

}  // namespace parkour
