#pragma once

#include <string>

namespace parkour::editor_texts {

// Every line the editor shows its author about a layout's fairness and its file, in one place.
// Rows and columns are counted from 1 here, as the grid's labels count them.

std::string AllLanesBlocked(int row, int column, float factor);
std::string NoWayInTime(int row, int column, float factor);
std::string ItemInsideHazard(int row, int column);
std::string ItemUnreachable(int row, int column, float factor);
std::string LayoutFair();
std::string LayoutUnfair(int marks);
/// The last line of the verdict when `left` reasons do not fit.
std::string MoreMarks(int left);
std::string LayoutSaved();
std::string LayoutNotSaved();
std::string NoFileToSaveTo();
std::string SpeedFactorButton(float factor);
std::string TestRunPlaying(float factor);
std::string TestRunSurvived(float factor);
/// `hazard` is "car", "barrier" or "monster"; a row of -1 when the hazard was not told.
std::string TestRunFailed(int row, int column, const std::string& hazard, float factor);
std::string TestRunNotStarted();

}  // namespace parkour::editor_texts
