#pragma once

#include <deque>
#include <vector>

namespace engine {

/// Reusable lists for walks that must copy a list first (its hooks may change it), so that a
/// frame in steady state allocates nothing. Walks may nest: each depth has a list of its own.
///
///     auto lease = scratch.Take();
///     lease.list.assign(components_.begin(), components_.end());
template <class T>
class ScratchLists {
public:
    class Lease {
    public:
        std::vector<T>& list;
        ~Lease() {
            list.clear();
            --owner_.depth_;
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

    private:
        friend class ScratchLists;
        Lease(ScratchLists& owner, std::vector<T>& l) : list(l), owner_(owner) {}
        ScratchLists& owner_;
    };

    Lease Take() {
        if (depth_ == lists_.size()) lists_.emplace_back();  // a deque keeps earlier lists in place
        return Lease(*this, lists_[depth_++]);
    }
    /// Keeps room for `count` items in each of the lists of the next `depths` nested walks.
    void Reserve(std::size_t depths, std::size_t count) {
        while (lists_.size() < depth_ + depths) lists_.emplace_back();
        for (std::size_t d = depth_; d < depth_ + depths; ++d) lists_[d].reserve(count);
    }

private:
    std::deque<std::vector<T>> lists_;
    std::size_t depth_ = 0;
};

}  // namespace engine
