#pragma once

namespace parkour {

/// How the player wants the game to look and move, as the settings say; any part of the game
/// that shakes, streaks, flashes, animates a transition or colours a hazard or power-up asks
/// here rather than reading the settings file. A single of the application context, set by the
/// settings store whenever the settings change.
struct PresentationPrefs {
    /// No camera shake, no speed streaks, no flashes; transitions fade instead of moving.
    bool reducedMotion = false;
    /// Hazards carry a shape mark and an outline, and the power-ups use the colour-safe palette.
    bool colourSafe = false;
};

/// The one query for motion: true when shakes, streaks and flashes are to be left out and
/// transitions kept gentle. Reads the current application context.
bool ReducedMotion();
/// True when hazards and power-ups are to be told apart by more than their colour.
bool ColourSafe();

}  // namespace parkour
