#pragma once

#include <functional>
#include <memory>

#include "ui/ui_component.h"

namespace ui {

/// A vertical list that builds row objects only for the rows in view and reuses them while
/// it scrolls. Rows are made by the item factory (the packages set it from the list's item
/// URL) and filled by the item renderer, which is called with the row index and its object.
class VirtualList : public UiComponent {
public:
    using ItemFactory = std::function<std::shared_ptr<UiComponent>()>;
    using ItemRenderer = std::function<void(int index, UiComponent& row)>;

    /// A press that moves this far (design units) along the list drags it instead of clicking.
    static constexpr float kDragThreshold = 8;

    VirtualList();
    std::string_view Kind() const override { return "list"; }

    void SetItemFactory(ItemFactory factory) { factory_ = std::move(factory); }
    void SetItemRenderer(ItemRenderer renderer) { renderer_ = std::move(renderer); }
    const std::string& DefaultItem() const { return defaultItem_; }
    void SetDefaultItem(std::string url) { defaultItem_ = std::move(url); }
    float LineGap() const { return lineGap_; }
    void SetLineGap(float gap) { lineGap_ = gap; }

    int NumItems() const { return numItems_; }
    /// Sets the number of rows and renders the ones in view.
    void SetNumItems(int count);
    /// Renders the rows in view again.
    void RefreshVirtualList();

    /// -1: none.
    int SelectedIndex() const { return selected_; }
    void SetSelectedIndex(int index) { selected_ = index; }
    /// Called with the row object when a row is clicked, after the selection moved to it.
    Listeners<UiComponent&>& OnClickItem() { return onClickItem_; }

    float ScrollPosition() const { return scroll_; }
    void SetScrollPosition(float position);
    void ScrollToTop() { SetScrollPosition(0); }
    /// Scrolls the least distance that brings the row fully into view.
    void ScrollToView(int index);

    /// The row index a row object shows, or -1; the row object of a row in view, or nullptr.
    int ItemIndexOf(const UiObject& row) const;
    UiComponent* RowAt(int index) const;
    /// Clicks row `index` as a pointer would: scrolls it into view first. false: no such row.
    bool ClickItem(int index);

    void SetSize(glm::vec2 size) override;
    /// True from a press that dragged the list until the next press: its release clicks nothing.
    bool CapturedPress() const override { return dragged_; }

private:
    float RowHeight() const;
    float ContentHeight() const;
    void Layout();

    ItemFactory factory_;
    ItemRenderer renderer_;
    std::string defaultItem_;
    float lineGap_ = 0;
    int numItems_ = 0;
    int selected_ = -1;
    float scroll_ = 0;
    float rowHeight_ = 0;  // from the first row made
    std::vector<std::shared_ptr<UiComponent>> pool_;  // rows out of view, for reuse
    std::vector<std::pair<int, std::shared_ptr<UiComponent>>> rows_;  // in view: index, row
    Listeners<UiComponent&> onClickItem_;
    // The press in progress: where it began and the scroll position then.
    bool pressed_ = false;
    bool dragged_ = false;
    float pressY_ = 0;
    float pressScroll_ = 0;
};

}  // namespace ui
