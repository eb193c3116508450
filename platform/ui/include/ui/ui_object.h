#pragma once

#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "ui/listeners.h"

namespace ui {

class UiComponent;

/// A pointer event on an object, in the coordinates of the UI root (design units, y down).
struct TouchEvent {
    glm::vec2 position{0, 0};
    int touchId = 0;
};

/// The base of everything on a UI tree: name, geometry, visibility, alpha and the pointer events.
///
/// Geometry is in design units with y growing downwards: the position is the top-left corner in
/// the parent's space, the size is unscaled, and the pivot (fractions of the size) is the point
/// about which the scale applies. Objects are shared-owned; a disposed object is inert.
class UiObject : public std::enable_shared_from_this<UiObject> {
public:
    UiObject() = default;
    virtual ~UiObject() = default;
    UiObject(const UiObject&) = delete;
    UiObject& operator=(const UiObject&) = delete;

    /// What kind of object this is, as package files and state dumps name it ("text", "button"...).
    virtual std::string_view Kind() const { return "object"; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    glm::vec2 Position() const { return position_; }
    void SetPosition(glm::vec2 position) { position_ = position; }
    glm::vec2 Size() const { return size_; }
    virtual void SetSize(glm::vec2 size) { size_ = size; }
    glm::vec2 Pivot() const { return pivot_; }
    void SetPivot(glm::vec2 pivot) { pivot_ = pivot; }
    glm::vec2 Scale() const { return scale_; }
    void SetScale(glm::vec2 scale) { scale_ = scale; }
    float Alpha() const { return alpha_; }
    void SetAlpha(float alpha) { alpha_ = alpha; }

    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    /// Visible itself and every ancestor visible; a detached object counts as its own root.
    bool VisibleInTree() const;

    /// false: neither this object nor its children take pointer events.
    bool Touchable() const { return touchable_; }
    void SetTouchable(bool touchable) { touchable_ = touchable; }
    /// true: takes pointer events on its own area even without handlers (a blocking layer).
    bool Opaque() const { return opaque_; }
    void SetOpaque(bool opaque) { opaque_ = opaque; }

    UiComponent* Parent() const { return parent_; }
    void RemoveFromParent();
    bool Disposed() const { return disposed_; }
    /// Removes the object from its parent and releases what it shows; it stays inert afterwards.
    virtual void Dispose();

    /// From this object's own space (origin at its top-left, unscaled) to its parent's space.
    glm::vec2 LocalToParent(glm::vec2 local) const;
    glm::vec2 ParentToLocal(glm::vec2 point) const;
    /// To and from the space of the topmost ancestor (the UI root when attached).
    glm::vec2 LocalToRoot(glm::vec2 local) const;
    glm::vec2 RootToLocal(glm::vec2 point) const;
    glm::vec2 CenterInRoot() const { return LocalToRoot(size_ * 0.5f); }
    bool ContainsLocal(glm::vec2 local) const;

    /// The topmost object at `local` (this object's space) that takes pointer events: this one
    /// or a descendant. nullptr when nothing there takes them, so that they fall through.
    virtual UiObject* HitTest(glm::vec2 local);
    /// True when this object took the press in progress for itself (a list being dragged): the
    /// release then clicks nothing beneath it.
    virtual bool CapturedPress() const { return false; }
    bool TakesPointer() const;

    Listeners<>& OnClick() { return onClick_; }
    Listeners<const TouchEvent&>& OnTouchBegin() { return onTouchBegin_; }
    Listeners<const TouchEvent&>& OnTouchMove() { return onTouchMove_; }
    Listeners<const TouchEvent&>& OnTouchEnd() { return onTouchEnd_; }
    /// Called when the object leaves the tree it was shown on (removed or disposed).
    Listeners<>& OnRemoved() { return onRemoved_; }

protected:
    friend class UiComponent;

private:
    std::string name_;
    glm::vec2 position_{0, 0};
    glm::vec2 size_{0, 0};
    glm::vec2 pivot_{0, 0};
    glm::vec2 scale_{1, 1};
    float alpha_ = 1;
    bool visible_ = true;
    bool touchable_ = true;
    bool opaque_ = false;
    bool disposed_ = false;
    UiComponent* parent_ = nullptr;
    Listeners<> onClick_;
    Listeners<const TouchEvent&> onTouchBegin_;
    Listeners<const TouchEvent&> onTouchMove_;
    Listeners<const TouchEvent&> onTouchEnd_;
    Listeners<> onRemoved_;
};

}  // namespace ui
