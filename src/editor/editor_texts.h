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
/// "3 more, press here to see them": the verdict's last line when `left` reasons do not fit.
std::string MoreMarks(int left);
std::string LayoutSaved();
std::string LayoutNotSaved();
std::string NoFileToSaveTo();
/// "×1.5": the test run's speed factor on its button.
std::string SpeedFactorButton(float factor);
/// "Test run: speed factor 1.5", over the run.
std::string TestRunPlaying(float factor);
/// "Test run passed: got through at speed factor 1.5".
std::string TestRunSurvived(float factor);
/// "Test run failed: hit the car in lane 2, column 6 at speed factor 1.5"; `hazard` is "car",
/// "barrier" or "monster"; without a cell (a row of -1) it says "an obstacle".
std::string TestRunFailed(int row, int column, const std::string& hazard, float factor);
/// "The test run could not start; see the log".
std::string TestRunNotStarted();

}  // namespace parkour::editor_texts
