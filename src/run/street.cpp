#include "run/street.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/app_context.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "engine/model_instance.h"
#include "engine/model_library.h"
#include "engine/scene_object.h"

namespace parkour {

namespace {

// Models face the road from its right side (+z); the left side's turn half round.
const glm::quat kLeftSide = glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0));

float SideSign(int side) { return side == 0 ? -1.0f : 1.0f; }

}  // namespace

Street::Generator::Generator(engine::AppContext& context)
    : generator(static_cast<std::uint_fast32_t>(context.GetEngine().GetRandom().SeedValue() * 2654435761u + 24)) {}

std::vector<std::shared_ptr<const engine::Model>> Street::LoadKit(const std::vector<std::string>& paths) {
    std::vector<std::shared_ptr<const engine::Model>> kit;
    if (!engine::AppContext::HasCurrent()) return kit;
    auto& library = engine::AppContext::Current().Single<engine::ModelLibrary>();
    // A model that cannot be read is logged by the library and left out of the kit.
    for (const auto& path : paths) {
        if (path.empty()) continue;
        if (auto model = library.Get(path); model && !model->meshes.empty()) kit.push_back(std::move(model));
    }
    return kit;
}

int Street::Pick(std::minstd_rand& generator, int count, int avoid, int avoidToo) {
    if (count <= 0) return -1;
    const auto avoided = [&](int look) { return look == avoid || look == avoidToo; };
    int allowed = 0;
    for (int look = 0; look < count; ++look) allowed += avoided(look) ? 0 : 1;
    // With too few looks to keep clear of both, only the nearer neighbour is kept clear of.
    if (allowed == 0) return avoid == 0 && count > 1 ? 1 : 0;
    int nth = std::uniform_int_distribution<int>(0, allowed - 1)(generator);
    for (int look = 0; look < count; ++look) {
        if (!avoided(look) && nth-- == 0) return look;
    }
    return 0;
}

const Street* Street::Neighbour(bool nearer) const {
    const auto* parent = Object().Parent();
    if (!parent) return nullptr;
    const float x = GetTransform().LocalPosition().x;
    for (const auto& sibling : parent->Children()) {
        auto street = sibling->GetComponent<Street>();
        if (!street || street.get() == this) continue;
        const float gap = street->GetTransform().LocalPosition().x - x;
        if (std::abs(std::abs(gap) - length) < length / 2 && (gap > 0) == nearer) return street.get();
    }
    return nullptr;
}

void Street::OnCreate() {
    if (engine::AppContext::HasCurrent()) {
        // The kit's models are read side by side on threads of their own; the first segment's
        // street waits for them, the others find them read.
        std::vector<std::string> kit = buildings;
        kit.insert(kit.end(), props.begin(), props.end());
        kit.push_back(road);
        engine::AppContext::Current().Single<engine::ModelLibrary>().ReadAhead(kit);
    }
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
    if (auto kerbs = LoadKit({road}); !kerbs.empty()) {
        roadLot_ = makeLot("road", glm::vec3(0), 1);
        roadLot_.renderer->model = kerbs.front();
        // Lamp posts would streak the road with shadows that read as dirt at this size.
        roadLot_.renderer->castShadows = false;
    }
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
    for (const auto* kit : {&buildingModels_, &propModels_}) {
        for (const auto& model : *kit) kitReach_ = std::max(kitReach_, Reach(*model));
    }
    if (roadLot_.renderer) kitReach_ = std::max(kitReach_, Reach(*roadLot_.renderer->model));
    lastX_ = GetTransform().LocalPosition().x;
    MeasureLots();
    Dress();
}

void Street::OnLateUpdate() {
    const float x = GetTransform().LocalPosition().x;
    // A segment only jumps when the ring moves it to its far end or a run puts it back.
    if (std::abs(x - lastX_) > length / 2) Dress();
    lastX_ = x;
    LeaveOutWhatIsBehind();
}

float Street::Reach(const engine::Model& model) {
    return glm::length(model.boundsMax - model.boundsMin) / 2 + glm::length(model.boundsMax + model.boundsMin) / 2;
}

void Street::MeasureLots() {
    lotSpread_ = 0;
    const auto measure = [&](const Lot& lot) {
        const auto* parent = lot.renderer->Object().Parent();
        const glm::vec3 scale = parent ? parent->GetTransform().LocalScale() : glm::vec3(1);
        lotSpread_ = std::max(lotSpread_, glm::length(scale * lot.renderer->GetTransform().LocalPosition()));
    };
    if (roadLot_.renderer) measure(roadLot_);
    for (const auto& side : buildingLots_) {
        for (const auto& lot : side) measure(lot);
    }
    for (const auto& lot : propLots_) measure(lot);
}

void Street::LeaveOutWhatIsBehind() {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    const glm::vec3 eye = camera->GetTransform().Position();
    const glm::vec3 forward = camera->GetTransform().Forward();
    // A lot wholly behind the camera's plane cannot be seen: the renderer is spared its triangles.
    const auto show = [](Lot& lot, bool seen) {
        if (lot.renderer->Enabled() != seen) lot.renderer->SetEnabled(seen);
    };
    const auto judge = [&](Lot& lot) {
        if (!lot.renderer || !lot.renderer->model) return;
        const glm::vec3 at = lot.renderer->GetTransform().Position();
        const engine::Model* model = lot.renderer->model.get();
        if (lot.reachOf != model) {
            lot.reach = Reach(*model);
            lot.reachOf = model;
        }
        show(lot, glm::dot(at - eye, forward) > -lot.reach);
    };
    // The lots move with their segment: unless the camera's plane passes near it, one look at
    // the segment settles every lot without working out where each one is. Every lot's origin
    // lies within lotSpread_ of the segment's (in its units), so its depth differs from the
    // segment's by at most that times the stretch of the segment's axes along the view.
    const glm::mat4& world = GetTransform().LocalToWorld();
    const float depth = glm::dot(glm::vec3(world[3]) - eye, forward);
    const glm::vec3 along{glm::dot(glm::vec3(world[0]), forward), glm::dot(glm::vec3(world[1]), forward),
                          glm::dot(glm::vec3(world[2]), forward)};
    const float extent = glm::length(along) * lotSpread_;
    const float margin = 1e-3f * (1.0f + std::abs(depth) + extent);
    std::optional<bool> allSeen;
    if (depth - extent - margin > 0) allSeen = true;  // every origin in front: more than -reach
    if (depth + extent + margin < -kitReach_) allSeen = false;
    const auto each = [&](Lot& lot) {
        if (!allSeen) return judge(lot);
        if (lot.renderer && lot.renderer->model) show(lot, *allSeen);
    };
    each(roadLot_);
    for (auto& side : buildingLots_) {
        for (auto& lot : side) each(lot);
    }
    for (auto& lot : propLots_) each(lot);
}

void Street::Dress() {
    if (!engine::AppContext::HasCurrent()) return;
    auto& generator = engine::AppContext::Current().Single<Generator>().generator;
    const int buildingCount = static_cast<int>(buildingModels_.size());
    const Street* nearer = Neighbour(true);
    const Street* farther = Neighbour(false);
    for (int side = 0; side < 2; ++side) {
        auto& lots = buildingLots_[static_cast<std::size_t>(side)];
        // The first lot differs from the nearer segment's last, the last from the farther's first.
        int previous = nearer && !nearer->buildingLots_[side].empty() ? nearer->buildingLots_[side].back().look : -1;
        const int next = farther && !farther->buildingLots_[side].empty() ? farther->buildingLots_[side].front().look : -1;
        for (std::size_t i = 0; i < lots.size(); ++i) {
            auto& lot = lots[i];
            lot.look = Pick(generator, buildingCount, previous, i + 1 == lots.size() ? next : -1);
            lot.renderer->model = lot.look >= 0 ? buildingModels_[static_cast<std::size_t>(lot.look)] : nullptr;
            // A little set back now and then, so the facades do not stand in one flat line.
            auto& transform = lot.renderer->GetTransform();
            glm::vec3 at = transform.LocalPosition();
            const float setback = static_cast<float>(generator() % 4) * 0.06f;
            at.z = SideSign(side) * (frontage + setback);
            transform.SetLocalPosition(at);
            previous = lot.look;
        }
    }
    int previous = -1;
    for (auto& lot : propLots_) {
        lot.look = Pick(generator, static_cast<int>(propModels_.size()), previous);
        lot.renderer->model = lot.look >= 0 ? propModels_[static_cast<std::size_t>(lot.look)] : nullptr;
        previous = lot.look;
    }
    MeasureLots();
}

std::vector<int> Street::Looks(int side) const {
    std::vector<int> looks;
    for (const auto& lot : buildingLots_[static_cast<std::size_t>(side == 0 ? 0 : 1)]) looks.push_back(lot.look);
    return looks;
}

}  // namespace parkour
