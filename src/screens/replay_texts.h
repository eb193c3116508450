#pragma once

// The texts that replays, races and the daily run show the player, in one place. The buttons'
// own titles ("今日挑战" today's run, "挑战最佳" race your best) are in the main screen's package.

namespace parkour::replay_texts {

/// The result pop-up of a daily run: today's best distance, "今日最佳：N米".
inline constexpr const char* kTodaysBest = "今日最佳：";
inline constexpr const char* kMetres = "米";

}  // namespace parkour::replay_texts
