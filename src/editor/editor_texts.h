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
std::string LayoutSaved();
std::string LayoutNotSaved();
std::string NoFileToSaveTo();

}  // namespace parkour::editor_texts
