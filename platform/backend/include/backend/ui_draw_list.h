#pragma once

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {
class SceneObject;
}

namespace ui {
class TextField;
class TextMetrics;
class UiObject;
class UiPackages;
class UiRoot;
}  // namespace ui

namespace backend {

/// One thing the UI draws, in drawing order.
struct UiDrawItem {
    enum class Kind { Fill, Picture, Text, Graph };
    Kind kind = Kind::Fill;
    /// From the object's own space (design units, origin top-left, y down) to screen pixels:
    /// every ancestor's position, pivot and scale composed with the fitting of the design.
    glm::mat3 toScreen{1.0f};
    glm::vec2 size{0, 0};
    /// Colour (fill, tint or text colour) with the alpha of the object and its ancestors.
    glm::vec4 color{1, 1, 1, 1};
    bool ellipse = false;
    /// Picture: its resource path.
    std::string picture;
    /// Text: the field; valid while the tree is unchanged (the frame it was built in).
    const ui::TextField* text = nullptr;
    /// Text: the size it is drawn at (the field's own, or larger under a text scale).
    int fontSize = 0;
    /// Graph: the scene object its holder shows.
    engine::SceneObject* target = nullptr;
    /// A fill or picture across the whole width of the design area: it goes on to the window's
    /// edges where the window is wider than the design (a picture mirrored there), so that a
    /// background, a bar along an edge or a dimming layer fills any window shape.
    bool fillsWindow = false;
    /// Drawn only inside this screen rectangle (pixels: left, top, right, bottom), the
    /// intersection of every clipping ancestor's; unset: the whole screen.
    std::optional<glm::vec4> clip;
};

/// The UI root's tree flattened for drawing: panels by sorting order, then pop-ups with the
/// modal layer, each object before its children. Hidden objects and those whose alpha comes to
/// 0 are left out with their subtrees, and so are the children of a clipping component that
/// leave nothing of themselves inside it. `packages` (may be nullptr) turns ui:// URLs into paths.
struct UiDrawList {
    std::vector<UiDrawItem> items;
    /// Every object a graph holder on the tree shows, hidden ones too: they belong to the UI,
    /// so the 3D scene pass leaves them out.
    std::unordered_set<const engine::SceneObject*> uiObjects;
};

UiDrawList BuildUiDrawList(ui::UiRoot& root, const ui::UiPackages* packages, const ui::TextMetrics* metrics = nullptr);

/// The point of a UI object's space that a draw item's transform maps a local point to.
inline glm::vec2 ToScreen(const UiDrawItem& item, glm::vec2 local) {
    const glm::vec3 p = item.toScreen * glm::vec3(local, 1.0f);
    return {p.x, p.y};
}

}  // namespace backend
