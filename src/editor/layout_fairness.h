#pragma once

#include <array>
#include <string>
#include <vector>

namespace parkour {

/// Whether a layout can be survived, worked out by playing every way through it: the runner's
/// own lane changes, jumps and spring jumps under the road's physics, against the objects the
/// road places for each cell, at each road speed the run can bring it to.
///
/// The runner starts just before the segment, in any lane, on the ground and free to move. At
/// every physics step each way through may keep its course, start a lane change (0.2 s, during
/// which no other may start; the body slides across, so it touches both lanes for part of it),
/// start a jump (an upward push of the runner's jump force, 0.8 s before the next) or both.
/// Touching a spring starts the big jump, an acceleration or invincibility pick-up speeds the
/// road up by 1.6, and only invincibility protects. A car, a monster or a jump barrier touched
/// without protection ends that way through; a jump only clears what it rises above, so only jump
/// barriers are low enough. Monsters walk towards the runner as the game makes them.
struct FairnessMark {
    enum Kind { Blocked, ItemInsideHazard, ItemUnreachable };
    Kind kind = Blocked;
    int row = 0;
    int column = 0;
    /// The speed factor at which it happens (the road's distance factor times the power-up's).
    float factor = 1;
    /// One line for the author, from the editor's texts.
    std::string reason;
};

struct Fairness {
    /// No cell without a way through and no coin or pick-up inside a hazard.
    bool fair = true;
    std::vector<FairnessMark> marks;
};

/// The speed factors checked, slowest first: the distance factor's 1.0 and 2.0, each also with
/// the acceleration pick-up's 1.6 on top.
std::vector<float> FairnessFactors();

/// Checks a 3 x 10 grid of cell codes (as the road reads them; other values place nothing).
Fairness CheckFairness(const std::array<std::array<int, 10>, 3>& grid);

/// The result of playing one way through at one speed factor, first failure included: the cell
/// whose hazard ended every way through, or -1s.
struct WayThrough {
    bool survived = true;
    int row = -1;
    int column = -1;
};
WayThrough SurviveAt(const std::array<std::array<int, 10>, 3>& grid, float factor);

}  // namespace parkour
