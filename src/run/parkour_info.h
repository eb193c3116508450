#pragma once

#include <cstdint>

namespace parkour {

/// The result of one run, handed to the result pop-up.
struct ParkourInfo {
    /// The result pop-up's page: 0 after a failed run, 2 when the run was stopped.
    int32_t type = 0;
    /// Coins collected in the run.
    int32_t glod = 0;
    /// Distance reached in metres, truncated towards zero.
    int32_t distance = 0;
};

}  // namespace parkour
