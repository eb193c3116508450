#include "editor/editor_texts.h"

#include <cstdio>

namespace parkour::editor_texts {

namespace {

std::string Factor(float factor) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(factor));
    return text;
}

std::string Cell(int row, int column) {
    return "第" + std::to_string(row + 1) + "道第" + std::to_string(column + 1) + "列：";
}

}  // namespace

std::string AllLanesBlocked(int row, int column, float factor) {
    return Cell(row, column) + "速度系数 " + Factor(factor) + " 时三条车道都被挡住";
}

std::string NoWayInTime(int row, int column, float factor) {
    return Cell(row, column) + "速度系数 " + Factor(factor) + " 时来不及变道或跳过";
}

std::string ItemInsideHazard(int row, int column) { return Cell(row, column) + "道具或金币在障碍物里"; }

std::string ItemUnreachable(int row, int column, float factor) {
    return Cell(row, column) + "速度系数 " + Factor(factor) + " 时道具或金币吃不到";
}

std::string LayoutFair() { return "布局公平：每种速度下都有路可走"; }

std::string LayoutUnfair(int marks) { return "布局不公平：" + std::to_string(marks) + " 处标记"; }

std::string LayoutSaved() { return "布局已保存"; }

std::string LayoutNotSaved() { return "布局未能保存，见日志"; }

std::string NoFileToSaveTo() { return "没有布局文件：用 --load-file 或 --save-file 启动"; }

}  // namespace parkour::editor_texts
