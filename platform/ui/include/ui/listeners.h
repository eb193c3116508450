#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace ui {

/// Handlers of one event (a click, a page change). Handlers can be added, set in place of all
/// earlier ones, and removed by the id Add returned. Calling is safe while a handler changes
/// the list: the handlers present when the call began run, minus any removed meanwhile.
template <class... Args>
class Listeners {
public:
    using Handler = std::function<void(Args...)>;

    int Add(Handler handler) {
        entries_.push_back({nextId_, std::move(handler)});
        return nextId_++;
    }
    /// Replaces every handler with this one.
    int Set(Handler handler) {
        entries_.clear();
        return Add(std::move(handler));
    }
    void Remove(int id) { std::erase_if(entries_, [id](const Entry& e) { return e.id == id; }); }
    void Clear() { entries_.clear(); }
    bool Empty() const { return entries_.empty(); }

    void Call(Args... args) {
        const auto snapshot = entries_;
        for (const auto& entry : snapshot) {
            if (Contains(entry.id)) entry.handler(args...);
        }
    }

private:
    struct Entry {
        int id;
        Handler handler;
    };
    bool Contains(int id) const {
        for (const auto& e : entries_) {
            if (e.id == id) return true;
        }
        return false;
    }
    std::vector<Entry> entries_;
    int nextId_ = 1;
};

}  // namespace ui
