/*
 * Keeps component pointers sorted by order_, so adding, removing and looking up all start from the
 * same binary search. When the list changes during a walk, the cursor next_ is moved along with
 * the items.
 */
#include "engine/hook_list.h"

#include <algorithm>
#include <iterator>

namespace engine {

std::size_t HookList::PlaceOf(const Component& component) const {
    const auto at = std::lower_bound(items_.begin(), items_.end(), component.order_,
                                     [](const Component* item, std::uint64_t order) { return item->order_ < order; });
    return static_cast<std::size_t>(at - items_.begin());
}

void HookList::Add(Component& component) {
    const std::size_t at = PlaceOf(component);
    if (at < items_.size() && items_[at] == &component) return;
    // Keeps next_ on the same item: with next_ at 2, an insert at 1 pushes that item to 3, and
    // next_ follows.
    if (walking_ && at < next_) ++next_;
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), &component);
}

void HookList::Remove(const Component& component) {
    const std::size_t at = PlaceOf(component);
    if (at >= items_.size() || items_[at] != &component) return;
    if (walking_ && at < next_) --next_;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
}

bool HookList::Contains(const Component& component) const {
    const std::size_t at = PlaceOf(component);
    return at < items_.size() && items_[at] == &component;
}

}  // namespace engine
