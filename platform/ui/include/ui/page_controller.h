#pragma once

#include <string>
#include <vector>

#include "ui/listeners.h"

namespace ui {

/// A page switch of a component: a list of named pages and the selected one. Children follow
/// it through their page rules (UiComponent::AddPageRule).
class PageController {
public:
    PageController(std::string name, std::vector<std::string> pages);

    const std::string& Name() const { return name_; }
    int PageCount() const { return static_cast<int>(pages_.size()); }
    int SelectedIndex() const { return selected_; }
    /// Out of range: ignored (the selection stays). Selecting the current page notifies nobody.
    void SetSelectedIndex(int index);
    /// The selected page's name; empty without pages.
    std::string SelectedPage() const;
    void SetSelectedPage(const std::string& page);
    int PreviousIndex() const { return previous_; }

    /// Called after the selection changed, once the page rules have been applied.
    Listeners<>& OnChanged() { return onChanged_; }

private:
    friend class UiComponent;
    std::string name_;
    std::vector<std::string> pages_;
    int selected_ = 0;
    int previous_ = -1;
    Listeners<> applyRules_;  // the owner's page rules, before the public handlers
    Listeners<> onChanged_;
};

}  // namespace ui
