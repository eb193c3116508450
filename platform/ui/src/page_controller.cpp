/*
 * Keeps one selected index into a list of named pages. Selecting by name ends in selecting by
 * index, which records the previous index, then runs the rules before the change listeners, so
 * listeners see the rules already applied.
 */
#include "ui/page_controller.h"

#include <algorithm>

namespace ui {

PageController::PageController(std::string name, std::vector<std::string> pages)
    : name_(std::move(name)), pages_(std::move(pages)) {}

void PageController::SetSelectedIndex(int index) {
    // Reselecting the current page returns here too, so a listener that does so causes no endless
    // round of calls.
    if (index < 0 || index >= PageCount() || index == selected_) return;
    previous_ = selected_;
    selected_ = index;
    applyRules_.Call();
    onChanged_.Call();
}

std::string PageController::SelectedPage() const { return pages_.empty() ? std::string() : pages_[selected_]; }

void PageController::SetSelectedPage(const std::string& page) {
    auto found = std::find(pages_.begin(), pages_.end(), page);
    if (found != pages_.end()) SetSelectedIndex(static_cast<int>(found - pages_.begin()));
}

}  // namespace ui
