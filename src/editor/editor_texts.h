#pragma once

#include <string>

namespace parkour::editor_texts {

// Every line the editor builds for its author (the layout's fairness, its file, the marker types
// and the lane labels), from the catalogue's "editor" group. Rows and columns are counted from 1
// here, as the grid's labels count them.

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
std::string LayoutCopied();
std::string LayoutPrinted();
/// The label of marker type 0 to 9, its number first ("1 跳栏").
std::string TypeLabel(int type);
/// "第1道" for row 0.
std::string LaneLabel(int row);
/// "×1.5": the test run's speed factor on its button.
std::string SpeedFactorButton(float factor);
/// "Test run: speed factor 1.5", over the run.
std::string TestRunPlaying(float factor);
/// "Test run passed: got through at speed factor 1.5".
std::string TestRunSurvived(float factor);
/// "Test run failed: hit the car in lane 2, column 6 at speed factor 1.5"; `hazard` is "car",
/// "barrier" or "monster"; without a cell (a row of -1) it says "an obstacle".
std::string TestRunFailed(int row, int column, const std::string& hazard, float factor);
/// "Test run stopped at speed factor 1.5": the author stopped it early.
std::string TestRunStopped(float factor);
/// "The test run could not start; see the log".
std::string TestRunNotStarted();

}  // namespace parkour::editor_texts
