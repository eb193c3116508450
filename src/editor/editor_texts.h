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
std::string LayoutSaved();
std::string LayoutNotSaved();
std::string NoFileToSaveTo();
std::string LayoutCopied();
std::string LayoutPrinted();
/// The label of marker type 0 to 9, its number first ("1 跳栏").
std::string TypeLabel(int type);
/// "第1道" for row 0.
std::string LaneLabel(int row);

}  // namespace parkour::editor_texts
