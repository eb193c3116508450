#pragma once

#include <string_view>

namespace testing_support {

/// Lines the game writes at error level as traces, not as faults: the save's path each time
/// the save is read, "NIVO   <ad type>" when the host reports an ad watched, "<hazard>  GameFail"
/// when a hazard ends the run, and the map editor's layout text ("0,1,...;...").
inline bool IsGameTrace(std::string_view line) {
    if (line.ends_with("Res/SaveData.json") && line.find(' ') == std::string_view::npos) return true;
    if (line == "Car  GameFail" || line == "Guai  GameFail" || line == "JumpIndicator  GameFail") return true;
    auto onlyOf = [](std::string_view text, std::string_view allowed) {
        return !text.empty() && text.find_first_not_of(allowed) == std::string_view::npos;
    };
    if (line.starts_with("NIVO   ")) return onlyOf(line.substr(7), "-0123456789");
    return onlyOf(line, "0123456789,;");
}

}  // namespace testing_support
