#pragma once

#include <glm/vec2.hpp>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <utility>
#include <vector>

#include "engine/component.h"

namespace engine {
class Material;
}

namespace parkour {

/// A value over time from keys (time, value), linear between keys and held beyond the ends.
/// In JSON: [[0, 0], [1, 0.5]]. A curve without keys counts as missing.
struct AnimationCurve {
    std::vector<std::pair<float, float>> keys;  // by time
    bool Exists() const { return !keys.empty(); }
    float Evaluate(float time) const;
};
void from_json(const nlohmann::json& json, AnimationCurve& curve);

/// Scrolls the main texture of its object's shared material (moving road and scenery surfaces),
/// by a constant direction and speed or by two curves. The material is shared, so the offset it
/// had is put back when the scrolling stops (disable, destroy).
class UVAnimation : public engine::Component {
public:
    bool allowCurve = false;
    AnimationCurve curveX;
    AnimationCurve curveY;
    glm::vec2 Direction{0, 0};
    float Speed = 0;
    std::shared_ptr<engine::Material> mat;  ///< found on first use
    float mTime = 0;
    glm::vec2 oldOffset{0, 0};
    glm::vec2 localOffset{0, 0};

    void GetMat();
    void SetValue();

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace parkour
