// Map strings of the road layouts.
#include "fuzz_context.h"
#include "run/road.h"

// Traps when ParseMap refuses a text yet has changed the grid; an accepted text may change it
// freely.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    parkour::Road::Grid grid{};
    std::string error;
    const parkour::Road::Grid before = grid;
    if (!parkour::Road::ParseMap(fuzzing::Text(data, size), grid, error) && grid != before) __builtin_trap();
    return 0;
}
