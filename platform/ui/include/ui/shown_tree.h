#pragma once

#include <glm/vec4.hpp>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class TextMetrics;
class UiObject;

/// One object on screen: its UI path, kind, rectangle in design units (x, y, width, height in
/// the UI root's space), its text when it has one, and whether something of it cannot be seen.
struct ShownObject {
    std::string path;
    std::string kind;
    glm::vec4 rect{0};
    std::optional<std::string> text;
    /// Its text needs more room than its field has, or it lies outside its frame: the design
    /// area, or the nearest ancestor that clips its children (across a list only, which scrolls).
    bool cut = false;
};

/// The shown objects of the tree under `top` (whose path is `path`), top first, children in
/// drawing order; hidden objects and everything under them are left out. Rows of a list are
/// named "#N" as paths name them.
std::vector<ShownObject> ListShownTree(const UiObject& top, const std::string& path, const TextMetrics& metrics);

}  // namespace ui
