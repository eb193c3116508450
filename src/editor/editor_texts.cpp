/*
 * Builds the editor's messages from catalogue entries, handing numbers over as named arguments or
 * counts so that the wording stays in the catalogue. Callers pass rows and columns counted from 0,
 * and one is added just before they become text. Speed factors all go through one formatter, and
 * the lines about marks share one cell prefix.
 */
#include "editor/editor_texts.h"

#include <cstdio>

#include "data/texts.h"

namespace parkour::editor_texts {

namespace {

// One decimal, so 1 reads "1.0"; snprintf cuts anything longer than the buffer instead of
// overrunning it.
std::string Factor(float factor) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(factor));
    return text;
}

// A mark's line: its cell, then what is wrong there.
std::string AtCell(int row, int column, const char* key, const ui::TextArgs& args = {}) {
    // The two texts are joined with nothing between them, so any separator has to come from the
    // catalogue.
    return Tr("editor.cell", {{"row", std::to_string(row + 1)}, {"column", std::to_string(column + 1)}}) + Tr(key, args);
}

}  // namespace

std::string AllLanesBlocked(int row, int column, float factor) {
    return AtCell(row, column, "editor.allLanesBlocked", {{"factor", Factor(factor)}});
}

std::string NoWayInTime(int row, int column, float factor) {
    return AtCell(row, column, "editor.noTimeToDodge", {{"factor", Factor(factor)}});
}

// Takes no factor because the overlap is tested on the boxes as placed, before any run is played.
std::string ItemInsideHazard(int row, int column) { return AtCell(row, column, "editor.itemInsideHazard"); }

std::string ItemUnreachable(int row, int column, float factor) {
    return AtCell(row, column, "editor.itemOutOfReach", {{"factor", Factor(factor)}});
}

std::string LayoutFair() { return Tr("editor.fair"); }

std::string LayoutUnfair(int marks) { return TrCount("editor.unfair", marks); }

std::string LayoutSaved() { return Tr("editor.saved"); }

std::string LayoutNotSaved() { return Tr("editor.notSaved"); }

std::string NoFileToSaveTo() { return Tr("editor.noFile"); }

std::string LayoutCopied() { return Tr("editor.copied"); }

std::string LayoutPrinted() { return Tr("editor.printed"); }

std::string TypeLabel(int type) {
    // The index is the marker type, so moving an entry would relabel the buttons.
    static constexpr const char* kKeys[] = {"editor.erase", "editor.hurdle", "editor.coinArc", "editor.car",
                                            "editor.coinLine", "editor.magnet", "editor.shield", "editor.spring",
                                            "editor.monster", "editor.boost"};
    // A type outside the table, such as -1 or 10, gives an empty string.
    return type >= 0 && type < static_cast<int>(std::size(kKeys)) ? Tr(kKeys[type]) : std::string();
}

std::string LaneLabel(int row) { return TrCount("editor.lane", row + 1); }

std::string MoreMarks(int left) { return TrCount("editor.moreMarks", left); }

std::string SpeedFactorButton(float factor) { return Tr("editor.factorButton", {{"factor", Factor(factor)}}); }

std::string TestRunPlaying(float factor) { return Tr("editor.testRunPlaying", {{"factor", Factor(factor)}}); }

std::string TestRunSurvived(float factor) { return Tr("editor.testRunPassed", {{"factor", Factor(factor)}}); }

std::string TestRunFailed(int row, int column, const std::string& hazard, float factor) {
    // An unknown hazard name leaves the key null, which selects the general wording below.
    const char* key = hazard == "car"       ? "editor.hitCar"
                      : hazard == "barrier" ? "editor.hitHurdle"
                      : hazard == "monster" ? "editor.hitMonster"
                                            : nullptr;
    // The row is checked so that -1 is not shown as lane 0. A car at row 1, column 5 reads as lane
    // 2, column 6.
    const std::string what = key == nullptr || row < 0
                                 ? Tr("editor.hitObstacle")
                                 : Tr(key, {{"row", std::to_string(row + 1)}, {"column", std::to_string(column + 1)}});
    // The hit is already translated here and goes into the outer sentence whole.
    return Tr("editor.testRunFailed", {{"factor", Factor(factor)}, {"what", what}});
}

std::string TestRunStopped(float factor) { return Tr("editor.testRunStopped", {{"factor", Factor(factor)}}); }

std::string TestRunNotStarted() { return Tr("editor.testRunNotStarted"); }

}  // namespace parkour::editor_texts
