/*
 * Keeps the child list of a UI container, the page controllers that show or hide children, and hit
 * testing down the tree. The list shares ownership of the children, while each child points back
 * through a raw parent_, so both sides must change together. List order is drawing order, and hit
 * testing walks it backwards.
 */
#include "ui/ui_component.h"

#include <algorithm>

namespace ui {

void UiComponent::AddChild(std::shared_ptr<UiObject> child) { AddChildAt(std::move(child), -1); }

void UiComponent::AddChildAt(std::shared_ptr<UiObject> child, int index) {
    if (!child || child.get() == this || child->Disposed()) return;
    // A component cannot become its own descendant.
    for (const UiObject* o = this; o != nullptr; o = o->Parent()) {
        if (o == child.get()) return;
    }
    if (child->parent_ == this) {
        // Taken out first, so the index counts the list without the child: moving A to 1 in [A, B,
        // C] gives [B, A, C]. A move within one parent does not call onRemoved_.
        children_.erase(std::find(children_.begin(), children_.end(), child));
    } else {
        child->RemoveFromParent();
    }
    child->parent_ = this;
    if (index < 0 || index >= NumChildren()) {
        children_.push_back(std::move(child));
    } else {
        children_.insert(children_.begin() + index, std::move(child));
    }
}

void UiComponent::RemoveChild(UiObject& child) {
    auto found = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == &child; });
    if (found == children_.end()) return;
    auto keep = *found;  // alive through its notification
    children_.erase(found);
    // Cleared before the handlers run, so they see a detached child and may add it elsewhere.
    keep->parent_ = nullptr;
    keep->onRemoved_.Call();
}

void UiComponent::RemoveChildren() {
    while (!children_.empty()) RemoveChild(*children_.back());
}

UiObject* UiComponent::GetChildAt(int index) const {
    return index >= 0 && index < NumChildren() ? children_[index].get() : nullptr;
}

int UiComponent::GetChildIndex(const UiObject& child) const {
    for (int i = 0; i < NumChildren(); ++i) {
        if (children_[i].get() == &child) return i;
    }
    return -1;
}

UiObject* UiComponent::GetChild(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->Name() == name) return child.get();
    }
    return nullptr;
}

PageController& UiComponent::AddController(std::string name, std::vector<std::string> pages) {
    controllers_.push_back(std::make_unique<PageController>(std::move(name), std::move(pages)));
    PageController& controller = *controllers_.back();
    // The captured reference stays valid when controllers_ grows, because each controller has its
    // own heap allocation.
    controller.applyRules_.Add([this, &controller] { ApplyRules(controller); });
    return controller;
}

PageController* UiComponent::GetController(std::string_view name) const {
    for (const auto& controller : controllers_) {
        if (controller->Name() == name) return controller.get();
    }
    return nullptr;
}

void UiComponent::AddPageRule(PageController& controller, UiObject& child, std::set<int> pages) {
    rules_.push_back({&controller, child.weak_from_this(), std::move(pages)});
    ApplyRules(controller);
}

void UiComponent::ApplyRules(const PageController& controller) {
    for (const auto& rule : rules_) {
        if (rule.controller != &controller) continue;
        // With pages {0, 2}, selecting page 1 hides the child. If two rules of one controller name
        // the same child, the later one decides.
        if (auto child = rule.child.lock()) child->SetVisible(rule.pages.contains(controller.SelectedIndex()));
    }
}

UiObject* UiComponent::HitTest(glm::vec2 local) {
    if (!Visible() || !Touchable() || Disposed()) return nullptr;
    if (clipsChildren_ && !ContainsLocal(local)) return nullptr;
    // Topmost first: the last child is drawn last.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        UiObject& child = **it;
        // A child may be hit outside this component's bounds unless clipsChildren_ is set.
        if (UiObject* hit = child.HitTest(child.ParentToLocal(local))) return hit;
    }
    return TakesPointer() && ContainsLocal(local) ? this : nullptr;
}

void UiComponent::Dispose() {
    if (Disposed()) return;
    // A copy, because each child's Dispose takes it out of children_ during the loop.
    const auto children = children_;
    for (const auto& child : children) child->Dispose();
    rules_.clear();
    UiObject::Dispose();
}

}  // namespace ui
