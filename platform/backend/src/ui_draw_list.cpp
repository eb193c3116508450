/*
 * Flattens the tree of interface objects into a list of draw items, parents before children, so
 * that later items lie on top. BuildUiDrawList makes the matrix from design units to window pixels
 * and starts Builder::Visit at the root; each level passes its matrix, alpha and clip rectangle
 * down to its children. A second walk, CollectUiObjects, gathers the scene objects that graph
 * holders show. Items point to text fields and scene objects without owning them, so the list must
 * be used while those are alive.
 */
#include "backend/ui_draw_list.h"

#include <algorithm>
#include <glm/common.hpp>
#include <limits>

#include "engine/scene_object.h"
#include "ui/graph_holder.h"
#include "ui/packages.h"
#include "ui/ui_component.h"
#include "ui/ui_root.h"
#include "ui/text_metrics.h"
#include "ui/widgets.h"

namespace backend {
namespace {

glm::mat3 Translate(glm::vec2 t) {
    glm::mat3 m{1.0f};
    // GLM indexes matrices by column: the third one is the offset added to a point whose last
    // component is 1.
    m[2] = glm::vec3(t, 1.0f);
    return m;
}

glm::mat3 Scale(glm::vec2 s) {
    glm::mat3 m{1.0f};
    m[0][0] = s.x;
    m[1][1] = s.y;
    return m;
}

/// The same mapping as UiObject::LocalToParent, as a matrix.
glm::mat3 LocalToParent(const ui::UiObject& object) {
    const glm::vec2 pivot = object.Pivot() * object.Size();
    // Read from right to left: move the pivot to the origin, scale, move it to its place. With
    // size 100 x 40, pivot 0.5, scale 2 and position (10, 10), the corner (0, 0) goes to (-50,
    // -20), (-100, -40) and then (-40, -10), while the centre lands on (60, 30) at any scale.
    return Translate(object.Position() + pivot) * Scale(object.Scale()) * Translate(-pivot);
}

// Visibility and alpha are not tested here, unlike in Visit, so a target inside a hidden panel is
// collected too.
void CollectUiObjects(const ui::UiObject& object, UiDrawList& list) {
    if (const auto* holder = dynamic_cast<const ui::GraphHolder*>(&object)) {
        const auto& wrapper = holder->Wrapper();
        if (wrapper && !wrapper->Disposed() && wrapper->Target() != nullptr) list.uiObjects.insert(wrapper->Target());
    }
    if (const auto* component = dynamic_cast<const ui::UiComponent*>(&object)) {
        for (const auto& child : component->Children()) CollectUiObjects(*child, list);
    }
}

class Builder {
public:
    Builder(UiDrawList& list, const ui::UiPackages* packages, const ui::TextMetrics* metrics, glm::vec4 designRect,
            float scale)
        : list_(list), packages_(packages), metrics_(metrics), designRect_(designRect), scale_(scale) {}

    void Visit(const ui::UiObject& object, const glm::mat3& parentToScreen, float parentAlpha,
               const std::optional<glm::vec4>& clip) {
        if (!object.Visible() || object.Disposed()) return;
        const float alpha = parentAlpha * object.Alpha();
        // Alpha multiplies down the tree, so nothing below a fully transparent object could show
        // and the whole branch is skipped.
        if (alpha <= 0) return;
        const glm::mat3 toScreen = parentToScreen * LocalToParent(object);

        UiDrawItem item;
        item.toScreen = toScreen;
        item.size = object.Size();
        item.clip = clip;
        // The renderer continues such an item to the window's sides, which would be wrong for one
        // held inside a clip.
        item.fillsWindow = !clip && CoversDesign(ScreenRect(toScreen, object.Size()));
        if (const auto* shape = dynamic_cast<const ui::Shape*>(&object)) {
            item.kind = UiDrawItem::Kind::Fill;
            item.color = shape->Fill();
            item.ellipse = shape->Ellipse();
            Add(std::move(item), alpha);
        } else if (const auto* image = dynamic_cast<const ui::Image*>(&object)) {
            if (!image->Url().empty()) {
                item.kind = UiDrawItem::Kind::Picture;
                item.color = image->Tint();
                item.picture = packages_ != nullptr ? packages_->PicturePath(image->Url()) : image->Url();
                if (!item.picture.empty()) Add(std::move(item), alpha);
            }
        } else if (const auto* text = dynamic_cast<const ui::TextField*>(&object)) {
            if (!text->Text().empty()) {
                item.kind = UiDrawItem::Kind::Text;
                item.color = text->TextColor();
                item.text = text;
                item.fontSize = metrics_ != nullptr ? metrics_->DrawnSize(*text, item.size.x) : text->FontSize();
                Add(std::move(item), alpha);
            }
        } else if (const auto* holder = dynamic_cast<const ui::GraphHolder*>(&object)) {
            const auto& wrapper = holder->Wrapper();
            engine::SceneObject* target = wrapper && !wrapper->Disposed() ? wrapper->Target() : nullptr;
            if (target != nullptr && !target->IsDestroyed() && target->ActiveInHierarchy()) {
                item.kind = UiDrawItem::Kind::Graph;
                item.target = target;
                Add(std::move(item), alpha);
            }
        }
        if (const auto* component = dynamic_cast<const ui::UiComponent*>(&object)) {
            std::optional<glm::vec4> inner = clip;
            if (component->ClipsChildren()) {
                inner = Intersect(clip, ScreenRect(toScreen, object.Size()));
                // Areas that do not overlap give an inverted rectangle: 0 to 100 cut with 150 to
                // 200 runs from 150 to 100. No child could show in it.
                if (inner->z <= inner->x || inner->w <= inner->y) return;
            }
            for (const auto& child : component->Children()) Visit(*child, toScreen, alpha, inner);
        }
    }

private:
    /// The screen rectangle that an object's own rectangle covers (its bounds when turned).
    static glm::vec4 ScreenRect(const glm::mat3& toScreen, glm::vec2 size) {
        glm::vec2 lo{std::numeric_limits<float>::max()};
        glm::vec2 hi{std::numeric_limits<float>::lowest()};
        // Every corner is tried because a negative scale swaps the sides; the result still has
        // left before right and top before bottom.
        for (const glm::vec2 corner : {glm::vec2(0, 0), glm::vec2(size.x, 0), size, glm::vec2(0, size.y)}) {
            const glm::vec3 p = toScreen * glm::vec3(corner, 1.0f);
            lo = glm::min(lo, glm::vec2(p));
            hi = glm::max(hi, glm::vec2(p));
        }
        return {lo, hi};
    }
    /// Across the whole width of the design area, within a design unit: a background, a bar
    /// along an edge, a dimming layer.
    bool CoversDesign(glm::vec4 rect) const {
        // One design unit in window pixels. With a design area from 100 to 1100 and scale 2, a
        // rectangle from 102 to 1098 counts and one from 103 does not.
        const float slack = scale_;
        return rect.x <= designRect_.x + slack && rect.z >= designRect_.z - slack && rect.w > rect.y;
    }
    static glm::vec4 Intersect(const std::optional<glm::vec4>& outer, glm::vec4 rect) {
        if (!outer) return rect;
        return {std::max(outer->x, rect.x), std::max(outer->y, rect.y), std::min(outer->z, rect.z),
                std::min(outer->w, rect.w)};
    }

    void Add(UiDrawItem item, float alpha) {
        item.color.a *= alpha;
        // A graph's colour is not set until the next line, so it is exempt from this test; Visit
        // has already dropped anything with no alpha.
        if (item.color.a <= 0 && item.kind != UiDrawItem::Kind::Graph) return;
        if (item.kind == UiDrawItem::Kind::Graph) item.color = {1, 1, 1, alpha};
        list_.items.push_back(std::move(item));
    }

    UiDrawList& list_;
    const ui::UiPackages* packages_;
    const ui::TextMetrics* metrics_;
    glm::vec4 designRect_;  // the design area on screen: left, top, right, bottom
    float scale_;
};

}  // namespace

UiDrawList BuildUiDrawList(ui::UiRoot& root, const ui::UiPackages* packages, const ui::TextMetrics* metrics) {
    UiDrawList list;
    const float scale = root.ContentScale();
    // Scaling comes first, then the offset: at scale 2 with the origin at x = 100, design x = 10
    // lands on pixel 120.
    const glm::mat3 designToScreen = Translate(root.DesignToScreen({0, 0})) * Scale({scale, scale});
    const glm::vec2 origin = root.DesignToScreen({0, 0});
    const glm::vec4 designRect{origin, origin + ui::UiRoot::kDesignSize * scale};
    Builder(list, packages, metrics, designRect, scale).Visit(root.Root(), designToScreen, 1.0f, std::nullopt);
    CollectUiObjects(root.Root(), list);
    return list;
}

}  // namespace backend
