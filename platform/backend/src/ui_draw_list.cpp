#include "backend/ui_draw_list.h"

#include "engine/scene_object.h"
#include "ui/graph_holder.h"
#include "ui/packages.h"
#include "ui/ui_component.h"
#include "ui/ui_root.h"
#include "ui/widgets.h"

namespace backend {
namespace {

glm::mat3 Translate(glm::vec2 t) {
    glm::mat3 m{1.0f};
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
    return Translate(object.Position() + pivot) * Scale(object.Scale()) * Translate(-pivot);
}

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
    Builder(UiDrawList& list, const ui::UiPackages* packages) : list_(list), packages_(packages) {}

    void Visit(const ui::UiObject& object, const glm::mat3& parentToScreen, float parentAlpha) {
        if (!object.Visible() || object.Disposed()) return;
        const float alpha = parentAlpha * object.Alpha();
        if (alpha <= 0) return;
        const glm::mat3 toScreen = parentToScreen * LocalToParent(object);

        UiDrawItem item;
        item.toScreen = toScreen;
        item.size = object.Size();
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
            for (const auto& child : component->Children()) Visit(*child, toScreen, alpha);
        }
    }

private:
    void Add(UiDrawItem item, float alpha) {
        item.color.a *= alpha;
        if (item.color.a <= 0 && item.kind != UiDrawItem::Kind::Graph) return;
        if (item.kind == UiDrawItem::Kind::Graph) item.color = {1, 1, 1, alpha};
        list_.items.push_back(std::move(item));
    }

    UiDrawList& list_;
    const ui::UiPackages* packages_;
};

}  // namespace

UiDrawList BuildUiDrawList(ui::UiRoot& root, const ui::UiPackages* packages) {
    UiDrawList list;
    const float scale = root.ContentScale();
    const glm::mat3 designToScreen = Translate(root.DesignToScreen({0, 0})) * Scale({scale, scale});
    Builder(list, packages).Visit(root.Root(), designToScreen, 1.0f);
    CollectUiObjects(root.Root(), list);
    return list;
}

}  // namespace backend
