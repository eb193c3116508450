#include "run/pool_mgr.h"

#include <algorithm>

#include "data/url_util.h"
#include "engine/app_context.h"
#include "data/json_config.h"
#include "engine/engine.h"
#include "engine/resources.h"
#include "engine/templates.h"
#include "run/map_room.h"
#include "run/road.h"
#include "run/road_item.h"

namespace parkour {

namespace {

// Idle objects may have been destroyed with a parent since they came back; such an object is
// dropped rather than handed out.
bool Usable(const std::shared_ptr<engine::SceneObject>& go) { return go && !go->IsDestroyed() && !go->IsDestroyRequested(); }

}  // namespace

PoolMgr::PoolMgr(engine::AppContext& context) : engine_(context.GetEngine()) {}

PoolMgr& PoolMgr::Ins() { return engine::AppContext::Current().Single<PoolMgr>(); }

std::shared_ptr<engine::SceneObject> PoolMgr::CreateBarrierFromPoll(const std::string& name) {
    auto& idle = EntryOf(barrierPool, roomAhead_, name)->second;
    while (!idle.empty()) {
        // The lists stay short (one segment's worth), so taking from the front of a vector costs
        // less than a deque, which allocates and frees blocks as it is cycled.
        auto go = std::move(idle.front());
        idle.erase(idle.begin());
        if (Usable(go)) return go;
    }

    const auto cached = CachedTemplate(name);
    if (!cached->second) {
        engine_.GetLog().Error("PoolMgr: no template " + UrlUtil::GetPrefabsURL(name) + ", nothing is placed");
        return nullptr;
    }
    const auto ahead = barrierAhead_.find(name);
    if (ahead != barrierAhead_.end()) return Make(*cached->second, ahead->second);
    return engine_.GetTemplates().Instantiate(*cached->second);
}

std::shared_ptr<engine::SceneObject> PoolMgr::Make(const engine::Template& tmpl, std::vector<engine::BuiltAhead>& ahead) {
    if (ahead.empty()) return engine_.GetTemplates().Instantiate(tmpl);
    // Handed out last built first; they are all alike.
    auto built = std::move(ahead.back());
    ahead.pop_back();
    return engine_.GetTemplates().Place(built);
}

void PoolMgr::BuildAhead(const std::string& name, std::size_t count, std::size_t inUse) {
    // Idle objects count as they are handed out: destroyed ones do not.
    // The idle list holds them all once they have come back.
    auto& idle = RoomOf(barrierPool, roomAhead_, name);
    idle.reserve(count + inUse);
    const auto usable = static_cast<std::size_t>(std::count_if(idle.begin(), idle.end(), Usable));
    if (usable >= count) return;
    // A missing template is logged when a layout first places it, as it would be without this.
    if (!barrierCaches.contains(name) &&
        !engine_.GetResources().Resolve(UrlUtil::GetPrefabsURL(name), engine::Resources::kJsonExtensions)) {
        return;
    }
    const auto cached = CachedTemplate(name);
    if (!cached->second) return;
    FillAhead(*cached->second, barrierAhead_[name], count - usable);
}

void PoolMgr::FillAhead(const engine::Template& tmpl, std::vector<engine::BuiltAhead>& ahead, std::size_t wanted) {
    ahead.reserve(wanted);
    while (ahead.size() < wanted) {
        auto built = engine_.GetTemplates().BuildAhead(tmpl);
        if (!built) return;
        ahead.push_back(std::move(built));
    }
}

void PoolMgr::BuildCoinEffectsAhead(std::size_t count) {
    const std::size_t usable = static_cast<std::size_t>(std::count_if(coinPool.begin(), coinPool.end(), Usable));
    coinPool.reserve(count);
    const engine::Template* tmpl = usable < count ? CoinTemplate() : nullptr;
    if (tmpl == nullptr) return;
    FillAhead(*tmpl, coinAhead_, count - usable);
}

std::size_t PoolMgr::BuiltAheadOf(const std::string& name) const {
    const auto ahead = barrierAhead_.find(name);
    return ahead == barrierAhead_.end() ? 0 : ahead->second.size();
}

const engine::Template* PoolMgr::CoinTemplate() {
    if (!coinTemplate_) coinTemplate_ = engine_.GetTemplates().Load(UrlUtil::GetGFXUrl(COIN_FX));
    return coinTemplate_.get();
}

PoolMgr::TemplateCache::iterator PoolMgr::CachedTemplate(const std::string& name) {
    auto cached = barrierCaches.find(name);
    if (cached == barrierCaches.end()) {
        cached = barrierCaches.emplace(name, engine_.GetTemplates().Load(UrlUtil::GetPrefabsURL(name))).first;
    }
    return cached;
}

void PoolMgr::ReadAhead() {
    std::vector<std::string> names{Road::COIN, Road::MAGNET, Road::INVINCIBLE, Road::SPRING, Road::ACCELERATE};
    if (const auto* table = JsonConfig::GameObstacleConfigs()) {
        for (const auto& row : *table) names.push_back(row.modle_name);
    }
    for (const auto& name : names) {
        if (barrierCaches.contains(name)) continue;
        // A missing template is logged when a layout first places it, as it would be without this.
        if (!engine_.GetResources().Resolve(UrlUtil::GetPrefabsURL(name), engine::Resources::kJsonExtensions)) continue;
        if (const auto cached = CachedTemplate(name); cached->second) engine_.GetTemplates().ReadModels(*cached->second);
    }
}

void PoolMgr::RemoveToPool(std::shared_ptr<engine::SceneObject> go, const std::string& name) {
    if (!Usable(go)) return;
    // By component kind, so that every variant of a pick-up or hazard comes back clean.
    ResetRoadItems(*go);
    go->SetActive(false);
    EntryOf(barrierPool, roomAhead_, name)->second.push_back(std::move(go));
}

std::shared_ptr<engine::SceneObject> PoolMgr::RoleFrom(
    std::unordered_map<std::string, std::shared_ptr<engine::SceneObject>>& dic, const std::string& name) {
    auto found = dic.find(name);
    if (found == dic.end()) {
        found = dic.emplace(name, engine_.GetTemplates().Instantiate(UrlUtil::GetRolebUrl(name))).first;
    }
    if (!Usable(found->second)) {
        engine_.GetLog().Error("role " + name + " is null! ");
        return nullptr;
    }
    return found->second;
}

std::shared_ptr<engine::SceneObject> PoolMgr::CreateRoleFromPoll(const std::string& name) { return RoleFrom(roleDic, name); }

std::shared_ptr<engine::SceneObject> PoolMgr::CreateRoleUIFromPoll(const std::string& name) {
    return RoleFrom(roleUIDic, name);
}

std::shared_ptr<engine::SceneObject> PoolMgr::CreateRoleSuitFromPoll(const std::string& name) {
    return RoleFrom(roleSuitDic, name);
}

std::shared_ptr<engine::SceneObject> PoolMgr::CreateCoinFromPoll() {
    while (!coinPool.empty()) {
        auto go = std::move(coinPool.back());
        coinPool.pop_back();
        if (Usable(go)) return go;
    }
    const engine::Template* tmpl = CoinTemplate();
    return tmpl != nullptr ? Make(*tmpl, coinAhead_) : nullptr;
}

void PoolMgr::RemoveCoinToPool(std::shared_ptr<engine::SceneObject> go) {
    if (!Usable(go)) return;
    go->SetActive(false);
    coinPool.push_back(std::move(go));
}

}  // namespace parkour
