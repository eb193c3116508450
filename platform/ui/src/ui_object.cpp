/*
 * Gives every UI node its visibility, disposal, coordinate conversion and basic hit test. A point
 * goes to the parent's space by scaling about the pivot and adding the position, and the root
 * conversions repeat that step along the parent_ chain.
 */
#include "ui/ui_object.h"

#include "ui/ui_component.h"

namespace ui {

bool UiObject::VisibleInTree() const {
    for (const UiObject* o = this; o != nullptr; o = o->parent_) {
        if (!o->visible_) return false;
    }
    return true;
}

void UiObject::RemoveFromParent() {
    if (parent_ != nullptr) parent_->RemoveChild(*this);
}

void UiObject::Dispose() {
    if (disposed_) return;
    // Set before the removal, so a removal handler that calls Dispose again returns at once.
    disposed_ = true;
    // Keep this object alive until the end of the call: the parent may hold the last reference.
    auto self = weak_from_this().lock();
    RemoveFromParent();
    onClick_.Clear();
    onTouchBegin_.Clear();
    onTouchMove_.Clear();
    onTouchEnd_.Clear();
}

glm::vec2 UiObject::LocalToParent(glm::vec2 local) const {
    const glm::vec2 pivot = pivot_ * size_;
    // With size 100, pivot 0.5, scale 2 and position 10, local 0 maps to -40 and local 50 to 60.
    return position_ + pivot + (local - pivot) * scale_;
}

glm::vec2 UiObject::ParentToLocal(glm::vec2 point) const {
    const glm::vec2 pivot = pivot_ * size_;
    // A zero scale has no inverse, so a tiny one avoids dividing by 0.
    const glm::vec2 scale{scale_.x == 0 ? 1e-6f : scale_.x, scale_.y == 0 ? 1e-6f : scale_.y};
    return (point - position_ - pivot) / scale + pivot;
}

glm::vec2 UiObject::LocalToRoot(glm::vec2 local) const {
    glm::vec2 point = local;
    for (const UiObject* o = this; o != nullptr; o = o->parent_) point = o->LocalToParent(point);
    return point;
}

glm::vec2 UiObject::RootToLocal(glm::vec2 point) const {
    if (parent_ != nullptr) point = parent_->RootToLocal(point);
    return ParentToLocal(point);
}

bool UiObject::ContainsLocal(glm::vec2 local) const {
    // The far edges are excluded, so two objects that touch do not both claim the border.
    return local.x >= 0 && local.y >= 0 && local.x < size_.x && local.y < size_.y;
}

bool UiObject::TakesPointer() const {
    return opaque_ || !onClick_.Empty() || !onTouchBegin_.Empty() || !onTouchMove_.Empty() || !onTouchEnd_.Empty();
}

UiObject* UiObject::HitTest(glm::vec2 local) {
    if (!visible_ || !touchable_ || disposed_) return nullptr;
    return TakesPointer() && ContainsLocal(local) ? this : nullptr;
}

}  // namespace ui
