/*
 * Maps layer names to slots of a fixed table. Index gives a new name the first free slot, so
 * asking for an index or a mask can change the table.
 */
#include "engine/layers.h"

namespace engine {

Layers::Layers() { names_[kDefault] = "Default"; }

int Layers::Find(std::string_view name) const {
    for (int i = 0; i < kCount; ++i) {
        if (names_[i] == name) return i;
    }
    return -1;
}

int Layers::Index(std::string_view name) {
    // Free slots hold empty names, so Find would take an empty name for one of them.
    if (name.empty()) return kDefault;
    if (int found = Find(name); found >= 0) return found;
    for (int i = 1; i < kCount; ++i) {
        if (names_[i].empty()) {
            names_[i] = std::string(name);
            return i;
        }
    }
    return -1;
}

std::string_view Layers::Name(int index) const {
    if (index < 0 || index >= kCount) return {};
    return names_[index];
}

std::uint32_t Layers::Mask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (auto name : names) mask |= Bit(Index(name));
    return mask;
}

}  // namespace engine
