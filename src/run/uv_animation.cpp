/*
 * Shifts a shared material's main texture offset every update and writes the starting offset back
 * on disable or destroy. Start and enable restart the curve time and look up the material; each
 * update then derives an offset, and SetValue stores it.
 */
#include "run/uv_animation.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/material.h"

namespace parkour {

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().first) return keys.front().second;
    if (time >= keys.back().first) return keys.back().second;
    // Finds the first key strictly later than the time; the returns above ensure one exists with a
    // key before it. Keys (0, 0) and (1, 0.5) at time 0.25 give 0.125.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const std::pair<float, float>& key) { return t < key.first; });
    auto prev = next - 1;
    const float span = next->first - prev->first;
    if (span <= 0) return next->second;
    return prev->second + (next->second - prev->second) * ((time - prev->first) / span);
}

void from_json(const nlohmann::json& json, AnimationCurve& curve) {
    curve.keys.clear();
    for (const auto& key : json) {
        if (!key.is_array() || key.size() != 2) {
            throw nlohmann::json::type_error::create(302, "a curve key is [time, value]", &key);
        }
        curve.keys.emplace_back(key.at(0).get<float>(), key.at(1).get<float>());
    }
    // Evaluate's binary search needs time order; stability lets the last listed of several keys
    // sharing a time count just after it.
    std::stable_sort(curve.keys.begin(), curve.keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

void UVAnimation::OnStart() {
    mTime = 0;
    GetMat();
}

void UVAnimation::OnEnable() {
    mTime = 0;
    GetMat();
}

void UVAnimation::GetMat() {
    // Enabling again keeps the first offset read as the one to restore.
    if (mat) return;
    auto renderer = Object().GetComponent<engine::MeshRenderer>();
    if (!renderer) return;
    mat = renderer->SharedMaterial();
    const glm::vec2 offset = mat->MainTextureOffset().value_or(glm::vec2(0, 0));
    oldOffset = offset;
    localOffset = offset;
}

void UVAnimation::OnUpdate() {
    const float dt = GetEngine().GetClock().DeltaTime();
    if (allowCurve && curveX.Exists() && curveY.Exists()) {
        mTime += dt;
        // Curves replace the offset outright, while the other branch adds to it.
        localOffset = {curveX.Evaluate(mTime), curveY.Evaluate(mTime)};
    } else {
        localOffset += Direction * dt * Speed;
    }
    SetValue();
}

void UVAnimation::SetValue() {
    // A material without an offset is left without one, despite GetMat's zero fallback.
    if (mat && mat->HasMainTextureOffset()) mat->SetMainTextureOffset(localOffset);
}

void UVAnimation::OnDisable() {
    localOffset = oldOffset;
    SetValue();
}

void UVAnimation::OnDestroy() {
    localOffset = oldOffset;
    SetValue();
}

}  // namespace parkour
