#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/templates.h"

namespace engine {
class AppContext;
class Engine;
class SceneObject;
class Template;
}  // namespace engine

namespace parkour {

/// Keeps the run's scene objects for reuse (road objects by pool key, coin pick-up effects) and one
/// runner instance per model for each place that shows a runner. A single instance of the
/// application context; it owns the idle objects, an object handed out belongs to its user until
/// it comes back. The pools never shrink.
///
/// Objects can be built ahead of need (BuildAhead: at a run's start, not in its frames), outside
/// the scene: when a pool is empty, one of them is placed in the scene instead of a new instance
/// being made, at that moment and exactly as that instance would have been made, so that play is
/// the same whether or not they were built ahead.
class PoolMgr {
public:
    explicit PoolMgr(engine::AppContext& context);

    static PoolMgr& Ins();

    /// Templates of road objects by name, "Game/Scene1/Prefabs/" + name; a missing one is kept as
    /// nullptr.
    std::unordered_map<std::string, std::shared_ptr<const engine::Template>> barrierCaches;
    /// Idle road objects by pool key; each list is a queue (returned at the back, taken from the
    /// front), so objects are reused oldest first.
    std::unordered_map<std::string, std::vector<std::shared_ptr<engine::SceneObject>>> barrierPool;
    /// Runner instances by model name: for the run, the main screen's preview, the shop's preview.
    std::unordered_map<std::string, std::shared_ptr<engine::SceneObject>> roleDic;
    std::unordered_map<std::string, std::shared_ptr<engine::SceneObject>> roleUIDic;
    std::unordered_map<std::string, std::shared_ptr<engine::SceneObject>> roleSuitDic;
    /// Idle coin pick-up effects ("buff_chijinbi"); a stack.
    std::vector<std::shared_ptr<engine::SceneObject>> coinPool;

    /// An idle object of that key (still inactive: the caller activates it), or a new instance of
    /// the template; nullptr (logged) when the template is missing.
    std::shared_ptr<engine::SceneObject> CreateBarrierFromPoll(const std::string& name);
    /// Loads the template of every road object a layout can place (the fixed pick-ups and each
    /// row of the obstacle table) into barrierCaches and reads its models, creating nothing: the
    /// first object of a kind that a run makes then reads no file.
    void ReadAhead();
    /// Builds objects of `name` ahead until `count` of them are idle or built ahead, and keeps
    /// room in its idle list for those and `inUse` more that will come back; builds nothing for
    /// a template that is missing or broken (its line comes when a layout places it).
    void BuildAhead(const std::string& name, std::size_t count, std::size_t inUse = 0);
    /// The same for coin pick-up effects.
    void BuildCoinEffectsAhead(std::size_t count);
    /// Objects built ahead of `name` that wait to be handed out.
    std::size_t BuiltAheadOf(const std::string& name) const;
    /// Takes an object back: its pick-up or hazard state is reset by component kind, then it is
    /// deactivated and queued. It keeps its parent until it is handed out again.
    void RemoveToPool(std::shared_ptr<engine::SceneObject> go, const std::string& name);

    /// The one instance of a runner model ("M<role id>S<skin_id>" under "Game/Role/") per
    /// dictionary; nullptr, with the line "role <name> is null! ", when the model is missing.
    std::shared_ptr<engine::SceneObject> CreateRoleFromPoll(const std::string& name);
    std::shared_ptr<engine::SceneObject> CreateRoleUIFromPoll(const std::string& name);
    std::shared_ptr<engine::SceneObject> CreateRoleSuitFromPoll(const std::string& name);

    std::shared_ptr<engine::SceneObject> CreateCoinFromPoll();
    void RemoveCoinToPool(std::shared_ptr<engine::SceneObject> go);

    static constexpr const char* COIN_FX = "buff_chijinbi";

private:
    using TemplateCache = std::unordered_map<std::string, std::shared_ptr<const engine::Template>>;
    /// barrierCaches' entry of `name`, loaded on first need.
    TemplateCache::iterator CachedTemplate(const std::string& name);
    std::shared_ptr<engine::SceneObject> RoleFrom(
        std::unordered_map<std::string, std::shared_ptr<engine::SceneObject>>& dic, const std::string& name);

    /// A new instance of `tmpl`: one built ahead while there is one, else made now.
    std::shared_ptr<engine::SceneObject> Make(const engine::Template& tmpl, std::vector<engine::BuiltAhead>& ahead);
    /// Builds ahead from the template until `ahead` holds `wanted` (fewer should one fail to build).
    void FillAhead(const engine::Template& tmpl, std::vector<engine::BuiltAhead>& ahead, std::size_t wanted);
    /// The coin effect's template, loaded on first need (tried again while it is missing).
    const engine::Template* CoinTemplate();

    engine::Engine& engine_;
    std::unordered_map<std::string, std::vector<engine::BuiltAhead>> barrierAhead_;
    // Idle lists of barrierPool made ahead with room kept, moved in when their key is first
    // asked for (barrierPool lists only the keys asked for).
    std::unordered_map<std::string, std::vector<std::shared_ptr<engine::SceneObject>>> roomAhead_;
    std::vector<engine::BuiltAhead> coinAhead_;
    std::shared_ptr<const engine::Template> coinTemplate_;
};

}  // namespace parkour
