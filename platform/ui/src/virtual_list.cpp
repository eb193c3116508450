/*
 * A vertical list that keeps row objects for the items in view and reuses them while scrolling.
 * rows_ pairs item indexes with the objects showing them, and pool_ holds hidden spares; both stay
 * children of the list. Changes of count, size or scroll pass through SetScrollPosition, which
 * clamps scroll_ and calls Layout to pool, fill and place rows. Without a factory, Layout shows no
 * items.
 */
#include "ui/virtual_list.h"

#include <algorithm>
#include <cmath>

namespace ui {

VirtualList::VirtualList() {
    // Lets the gaps between rows take presses too, so a drag can start there.
    SetOpaque(true);
    SetClipsChildren(true);
    // Presses on rows reach the list too, as their ancestor: a drag along it scrolls it.
    OnTouchBegin().Add([this](const TouchEvent& event) {
        pressed_ = true;
        dragged_ = false;
        pressY_ = event.position.y;
        pressScroll_ = scroll_;
    });
    OnTouchMove().Add([this](const TouchEvent& event) {
        if (!pressed_) return;
        const float moved = event.position.y - pressY_;
        // The threshold matters only until the drag starts, and content that fits the view is not
        // dragged.
        if (!dragged_ && (std::abs(moved) <= kDragThreshold || ContentHeight() <= Size().y)) return;
        dragged_ = true;
        // Measured from the press, not the last move, so clamping leaves no drift. Pressing at y
        // 300 with scroll 50 and moving to 260 gives 90, or 70 at scale 2.
        SetScrollPosition(pressScroll_ - moved / std::max(Scale().y, 0.01f));
    });
    // dragged_ keeps its value until the next press, so it can still be read after these handlers.
    OnTouchEnd().Add([this](const TouchEvent&) { pressed_ = false; });
}

void VirtualList::SetNumItems(int count) {
    numItems_ = std::max(0, count);
    if (selected_ >= numItems_) selected_ = -1;
    SetScrollPosition(scroll_);  // clamps to the new content and renders
}

void VirtualList::RefreshVirtualList() {
    // Every row in view is rendered again, not only the ones that changed.
    for (auto& [index, row] : rows_) pool_.push_back(row);
    for (auto& [index, row] : rows_) row->SetVisible(false);
    rows_.clear();
    Layout();
}

void VirtualList::SetSize(glm::vec2 size) {
    UiComponent::SetSize(size);
    SetScrollPosition(scroll_);
}

void VirtualList::SetScrollPosition(float position) {
    // Ten rows of 20 with gaps of 5 are 245 high, so a view of 100 scrolls up to 145.
    const float most = std::max(0.0f, ContentHeight() - Size().y);
    scroll_ = std::clamp(position, 0.0f, most);
    Layout();
}

void VirtualList::ScrollToView(int index) {
    if (index < 0 || index >= numItems_) return;
    // Scrolls by the least amount and leaves a fully visible row alone. With rows of 20, gaps of 5
    // and a view of 100, row 5 ends at 145, so scroll 0 becomes 45.
    const float step = RowHeight() + lineGap_;
    const float top = static_cast<float>(index) * step;
    const float bottom = top + RowHeight();
    if (top < scroll_) {
        SetScrollPosition(top);
    } else if (bottom > scroll_ + Size().y) {
        SetScrollPosition(bottom - Size().y);
    }
}

int VirtualList::ItemIndexOf(const UiObject& row) const {
    for (const auto& [index, object] : rows_) {
        if (object.get() == &row) return index;
    }
    return -1;
}

UiComponent* VirtualList::RowAt(int index) const {
    for (const auto& [i, object] : rows_) {
        if (i == index) return object.get();
    }
    return nullptr;
}

bool VirtualList::ClickItem(int index) {
    if (index < 0 || index >= numItems_) return false;
    // Brings the row into view first, because RowAt finds only rows that are laid out.
    ScrollToView(index);
    UiComponent* row = RowAt(index);
    if (row == nullptr) return false;
    row->OnClick().Call();
    return true;
}

float VirtualList::RowHeight() const { return rowHeight_ > 0 ? rowHeight_ : 1.0f; }

float VirtualList::ContentHeight() const {
    if (numItems_ == 0) return 0;
    // The last row has no gap after it.
    return static_cast<float>(numItems_) * (RowHeight() + lineGap_) - lineGap_;
}

void VirtualList::Layout() {
    if (!factory_ && numItems_ > 0) return;
    // The first row made tells the row height, which the range in view depends on.
    if (rowHeight_ <= 0 && numItems_ > 0) {
        if (auto row = factory_()) {
            rowHeight_ = std::max(1.0f, row->Size().y);
            row->SetVisible(false);
            AddChild(row);
            // The measured row is not wasted: the loop below takes it from the pool.
            pool_.push_back(row);
        }
    }
    const float step = RowHeight() + lineGap_;
    int first = 0;
    // With no items the range stays empty, which sends every row to the pool.
    int last = -1;
    if (numItems_ > 0) {
        first = std::clamp(static_cast<int>(std::floor(scroll_ / step)), 0, numItems_ - 1);
        // The -1 leaves out a row that starts exactly at the bottom edge. With step 25 and view
        // 100, scroll 0 shows rows 0 to 3 and scroll 30 shows 1 to 5.
        last = std::clamp(static_cast<int>(std::ceil((scroll_ + Size().y) / step)) - 1, first, numItems_ - 1);
    }
    // Rows that left the view go back to the pool.
    std::vector<std::pair<int, std::shared_ptr<UiComponent>>> kept;
    for (auto& entry : rows_) {
        if (entry.first >= first && entry.first <= last) {
            kept.push_back(entry);
        } else {
            entry.second->SetVisible(false);
            pool_.push_back(entry.second);
        }
    }
    rows_ = std::move(kept);
    for (int index = first; index <= last; ++index) {
        std::shared_ptr<UiComponent> row;
        bool fresh = true;
        for (auto& [i, object] : rows_) {
            if (i == index) {
                row = object;
                fresh = false;
            }
        }
        if (!row) {
            if (!pool_.empty()) {
                row = pool_.back();
                pool_.pop_back();
            } else {
                row = factory_();
                if (!row) return;
                AddChild(row);
            }
            // A reused row already has its handler. The handler looks up the index at click time,
            // because the object may show another item by then.
            if (row->OnClick().Empty()) {
                UiComponent* raw = row.get();
                row->OnClick().Add([this, raw] {
                    const int clicked = ItemIndexOf(*raw);
                    if (clicked < 0) return;
                    selected_ = clicked;
                    onClickItem_.Call(*raw);
                });
            }
            rows_.emplace_back(index, row);
        }
        row->SetVisible(true);
        row->SetPosition({row->Position().x, static_cast<float>(index) * step - scroll_});
        // Rows that stayed in view are only moved, not rendered again.
        if (fresh && renderer_) renderer_(index, *row);
    }
    // New rows were appended after the kept ones, so index order is restored here.
    std::sort(rows_.begin(), rows_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

}  // namespace ui
