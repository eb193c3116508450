#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game_traces.h"

namespace e2e_testing {

/// Error lines of the game's log among a run's output lines ({"kind":"log","level":"error"}) that
/// are neither the game's traces nor contain every part of one of `expected`.
inline std::vector<std::string> UnexpectedLogErrors(const std::vector<nlohmann::json>& lines,
                                                    const std::vector<std::vector<std::string>>& expected = {}) {
    std::vector<std::string> unexpected;
    for (const auto& line : lines) {
        if (line.value("kind", "") != "log" || line.value("level", "") != "error") continue;
        const std::string text = line.value("text", "");
        if (testing_support::IsGameTrace(text)) continue;
        bool declared = false;
        for (const auto& parts : expected) {
            bool all = true;
            for (const auto& part : parts) all = all && text.find(part) != std::string::npos;
            declared = declared || all;
        }
        if (!declared) unexpected.push_back(text);
    }
    return unexpected;
}

}  // namespace e2e_testing
