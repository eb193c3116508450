// A replay file as --replay reads it: refused with a reason or read whole, never half read.
#include <string_view>
#include <variant>

#include "run/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto read = parkour::ReadReplay(text, {});
    if (const auto* replay = std::get_if<parkour::Replay>(&read)) {
        // What was read writes back to a file that reads as the same replay.
        auto again = parkour::ReadReplay(parkour::ReplayToText(*replay), replay->contentHash);
        if (!std::holds_alternative<parkour::Replay>(again)) __builtin_trap();
        if (!(std::get<parkour::Replay>(again).inputs == replay->inputs)) __builtin_trap();
    }
    return 0;
}
