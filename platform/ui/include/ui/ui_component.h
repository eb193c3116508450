#pragma once

#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "ui/page_controller.h"
#include "ui/ui_object.h"

namespace ui {

/// An object with children and page controllers: what a package's component becomes.
/// Children are drawn in order, the last on top.
class UiComponent : public UiObject {
public:
    std::string_view Kind() const override { return "component"; }

    // --- children ---
    void AddChild(std::shared_ptr<UiObject> child);
    /// Index beyond the end (or negative): appended.
    void AddChildAt(std::shared_ptr<UiObject> child, int index);
    void RemoveChild(UiObject& child);
    void RemoveChildren();
    int NumChildren() const { return static_cast<int>(children_.size()); }
    UiObject* GetChildAt(int index) const;
    int GetChildIndex(const UiObject& child) const;
    /// The first direct child of that name, or nullptr.
    UiObject* GetChild(std::string_view name) const;
    template <class T>
    T* GetChildAs(std::string_view name) const {
        return dynamic_cast<T*>(GetChild(name));
    }
    const std::vector<std::shared_ptr<UiObject>>& Children() const { return children_; }

    // --- page controllers ---
    PageController& AddController(std::string name, std::vector<std::string> pages);
    /// The controller of that name, or nullptr.
    PageController* GetController(std::string_view name) const;
    const std::vector<std::unique_ptr<PageController>>& Controllers() const { return controllers_; }
    /// `child` is visible only while `controller` shows one of `pages`; applied now and on
    /// every change of the controller.
    void AddPageRule(PageController& controller, UiObject& child, std::set<int> pages);

    /// Children show and take the pointer only inside this object's own rectangle.
    bool ClipsChildren() const { return clipsChildren_; }
    void SetClipsChildren(bool clips) { clipsChildren_ = clips; }

    UiObject* HitTest(glm::vec2 local) override;
    void Dispose() override;

private:
    struct PageRule {
        PageController* controller;
        std::weak_ptr<UiObject> child;
        std::set<int> pages;
    };
    void ApplyRules(const PageController& controller);

    std::vector<std::shared_ptr<UiObject>> children_;
    std::vector<std::unique_ptr<PageController>> controllers_;
    std::vector<PageRule> rules_;
    bool clipsChildren_ = false;
};

}  // namespace ui
