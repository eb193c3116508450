/*
 * Moves the level linearly toward kDuckedLevel or 1, stops at the target and reports any change;
 * negative time counts as zero.
 */
#include "ui/music_duck.h"

#include <algorithm>

namespace ui {

bool MusicDuck::Advance(bool ducked, float seconds) {
    const float target = ducked ? kDuckedLevel : 1.0f;
    const float step = (1.0f - kDuckedLevel) * std::max(seconds, 0.0f) / kFadeSeconds;
    const float before = level_;
    level_ = level_ > target ? std::max(target, level_ - step) : std::min(target, level_ + step);
    return level_ != before;
}

}  // namespace ui
