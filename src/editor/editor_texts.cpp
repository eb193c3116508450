#include "editor/editor_texts.h"

#include <cstdio>

#include "data/texts.h"

namespace parkour::editor_texts {

namespace {

std::string Factor(float factor) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(factor));
    return text;
}

// A mark's line: its cell, then what is wrong there.
std::string AtCell(int row, int column, const char* key, const ui::TextArgs& args = {}) {
    return Tr("editor.cell", {{"row", std::to_string(row + 1)}, {"column", std::to_string(column + 1)}}) + Tr(key, args);
}

}  // namespace

std::string AllLanesBlocked(int row, int column, float factor) {
    return AtCell(row, column, "editor.allLanesBlocked", {{"factor", Factor(factor)}});
}

std::string NoWayInTime(int row, int column, float factor) {
    return AtCell(row, column, "editor.noTimeToDodge", {{"factor", Factor(factor)}});
}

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
    static constexpr const char* kKeys[] = {"editor.erase", "editor.hurdle", "editor.coinArc", "editor.car",
                                            "editor.coinLine", "editor.magnet", "editor.shield", "editor.spring",
                                            "editor.monster", "editor.boost"};
    return type >= 0 && type < static_cast<int>(std::size(kKeys)) ? Tr(kKeys[type]) : std::string();
}

std::string LaneLabel(int row) { return TrCount("editor.lane", row + 1); }

}  // namespace parkour::editor_texts
