#include "run/street.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/app_context.h"
#include "engine/engine.h"
#include "engine/model_instance.h"
#include "engine/model_library.h"
#include "engine/scene_object.h"

namespace parkour {

namespace {

// Models face the road from its right side (+z); the left side's turn half round.
const glm::quat kLeftSide = glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0));

float SideSign(int side) { return side == 0 ? -1.0f : 1.0f; }

}  // namespace

std::vector<std::shared_ptr<const engine::Model>> Street::LoadKit(const std::vector<std::string>& paths) {
    std::vector<std::shared_ptr<const engine::Model>> kit;
    if (!engine::AppContext::HasCurrent()) return kit;
    auto& library = engine::AppContext::Current().Single<engine::ModelLibrary>();
    // A model that cannot be read is logged by the library and left out of the kit.
    for (const auto& path : paths) {
        if (auto model = library.Get(path); model && !model->meshes.empty()) kit.push_back(std::move(model));
    }
    return kit;
}

int Street::Pick(Memory& memory, int count, int avoid) {
    if (count <= 0) return -1;
    if (count == 1) return 0;
    std::uniform_int_distribution<int> pick(0, avoid >= 0 && avoid < count ? count - 2 : count - 1);
    const int look = pick(memory.generator);
    // Skipping over `avoid` keeps the other looks equally likely.
    return avoid >= 0 && avoid < count && look >= avoid ? look + 1 : look;
}

void Street::OnCreate() {
    buildingModels_ = LoadKit(buildings);
    propModels_ = LoadKit(props);
    auto& engine = GetEngine();
    // The lots hang under an object that undoes the segment's own scale: the kits are modelled
    // in world units.
    auto holder = engine.CreateObject("street-lots", &Object());
    const glm::vec3 scale = GetTransform().LocalScale();
    holder->GetTransform().SetLocalScale({1 / scale.x, 1 / scale.y, 1 / scale.z});

    auto makeLot = [&](const std::string& name, glm::vec3 at, int side) {
        auto object = engine.CreateObject(name, holder.get());
        object->SetLayer(Object().Layer());
        object->GetTransform().SetLocalPosition(at);
        if (side == 0) object->GetTransform().SetLocalRotation(kLeftSide);
        auto renderer = object->AddComponent<engine::ModelMeshRenderer>();
        renderer->mesh = 0;
        return Lot{renderer, -1};
    };
    const float lotLength = length / static_cast<float>(std::max(lots, 1));
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < lots; ++i) {
            const float x = length / 2 - lotLength * (static_cast<float>(i) + 0.5f);
            auto lot = makeLot("building" + std::to_string(side) + "-" + std::to_string(i),
                               {x, 0, SideSign(side) * frontage}, side);
            // The street's walls throw no shadows: the sun's picture is kept for what moves.
            lot.renderer->castShadows = false;
            buildingLots_[side].push_back(std::move(lot));
        }
        for (std::size_t i = 0; i < propSpots.size(); ++i) {
            // Each prop stands on its pavement at a curb-side spot, facing the road.
            propLots_.push_back(makeLot("prop" + std::to_string(side) + "-" + std::to_string(i),
                                        {propSpots[i], 0, SideSign(side) * pavement}, side));
        }
    }
    lastX_ = GetTransform().LocalPosition().x;
    Dress();
}

void Street::OnLateUpdate() {
    const float x = GetTransform().LocalPosition().x;
    // A segment only jumps when the ring moves it to its far end or a run puts it back.
    if (std::abs(x - lastX_) > length / 2) Dress();
    lastX_ = x;
}

void Street::Dress() {
    if (!engine::AppContext::HasCurrent()) return;
    auto& memory = engine::AppContext::Current().Single<Memory>();
    const int buildingCount = static_cast<int>(buildingModels_.size());
    for (int side = 0; side < 2; ++side) {
        int previous = memory.farthest[static_cast<std::size_t>(side)];
        for (auto& lot : buildingLots_[side]) {
            lot.look = Pick(memory, buildingCount, previous);
            lot.renderer->model = lot.look >= 0 ? buildingModels_[static_cast<std::size_t>(lot.look)] : nullptr;
            // A little set back now and then, so the facades do not stand in one flat line.
            auto& transform = lot.renderer->GetTransform();
            glm::vec3 at = transform.LocalPosition();
            const float setback = static_cast<float>(memory.generator() % 4) * 0.06f;
            at.z = SideSign(side) * (frontage + setback);
            transform.SetLocalPosition(at);
            previous = lot.look;
        }
        memory.farthest[static_cast<std::size_t>(side)] = previous;
    }
    int previous = -1;
    for (auto& lot : propLots_) {
        lot.look = Pick(memory, static_cast<int>(propModels_.size()), previous);
        lot.renderer->model = lot.look >= 0 ? propModels_[static_cast<std::size_t>(lot.look)] : nullptr;
        previous = lot.look;
    }
}

std::vector<int> Street::Looks(int side) const {
    std::vector<int> looks;
    for (const auto& lot : buildingLots_[static_cast<std::size_t>(side == 0 ? 0 : 1)]) looks.push_back(lot.look);
    return looks;
}

}  // namespace parkour
