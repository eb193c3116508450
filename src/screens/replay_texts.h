#pragma once

// The texts that replays, races and the daily run show the player, in one place. The buttons'
// own titles are in their packages: "今日挑战" (today's run) and "挑战最佳" (race your best) on the
// main screen, "回看" (watch again) on the result pop-up's collect page, "2倍速" (2x) and "跳过"
// (skip) on the run screen while a run is watched, "挑战幽灵" (the race ghost) in the settings.

namespace parkour::replay_texts {

/// The result pop-up of a daily run: today's best distance, "今日最佳：N米".
inline constexpr const char* kTodaysBest = "今日最佳：";
inline constexpr const char* kMetres = "米";
/// The watching speed button: what a tap switches to.
inline constexpr const char* kDoubleSpeed = "2倍速";
inline constexpr const char* kNormalSpeed = "1倍速";

}  // namespace parkour::replay_texts
