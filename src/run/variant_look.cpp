#include "run/variant_look.h"

#include <cmath>
#include <cstdint>

#include "engine/scene_object.h"

namespace parkour {

std::size_t VariantLook::Pick(glm::vec3 local, std::size_t count) {
    if (count == 0) return 0;
    // Cells lie whole units apart along the road and tenths apart across it; the two are mixed
    // and scrambled so that neighbouring cells rarely share a look.
    const auto along = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(local.x)));
    const auto across = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(local.z * 10.0f)));
    std::uint32_t h = along * 0x9E3779B1u + across * 0x85EBCA77u;
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h % count;
}

void VariantLook::Show() {
    const auto& children = Object().Children();
    if (children.empty()) return;
    shown_ = Pick(GetTransform().LocalPosition(), children.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i]->ActiveSelf() != (i == shown_)) children[i]->SetActive(i == shown_);
    }
}

}  // namespace parkour
