#include "run/variant_look.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/model_instance.h"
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
    auto isLook = [](const engine::SceneObject& child) { return child.GetComponent<engine::ModelInstance>() != nullptr; };
    const auto looks = static_cast<std::size_t>(std::count_if(children.begin(), children.end(),
                                                              [&](const auto& child) { return isLook(*child); }));
    if (looks == 0) return;
    shown_ = Pick(GetTransform().LocalPosition(), looks);
    std::size_t look = 0;
    for (const auto& child : children) {
        if (!isLook(*child)) continue;
        const bool shown = look++ == shown_;
        if (child->ActiveSelf() != shown) child->SetActive(shown);
    }
}

}  // namespace parkour
