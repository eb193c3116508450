#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

/// Named layers 0..31 for masks. Layer 0 is "Default"; any other name gets the next free
/// number the first time it is used.
class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr int kDefault = 0;

    Layers();

    /// The number of a layer by name, defining it on first use; -1 once all 32 are taken.
    int Index(std::string_view name);
    /// The number of an existing layer, or -1.
    int Find(std::string_view name) const;
    /// "" for a layer without a name or out of range.
    std::string_view Name(int index) const;

    static std::uint32_t Bit(int index) { return index >= 0 && index < kCount ? 1u << index : 0u; }
    /// The mask of the named layers, defining them as needed.
    std::uint32_t Mask(std::initializer_list<std::string_view> names);

private:
    std::array<std::string, kCount> names_;
};

}  // namespace engine
