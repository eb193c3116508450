#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/clock.h"
#include "engine/component_registry.h"
#include "engine/data_folder.h"
#include "engine/hook_list.h"
#include "engine/layers.h"
#include "engine/local_date.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/routine_scheduler.h"
#include "engine/scratch_lists.h"
#include "engine/scene_object.h"
#include "engine/templates.h"

namespace engine {

class DebugGui;

struct EngineConfig {
    /// Fixed length of a frame in seconds. 0: a window's real time, where every tick lasts
    /// FixedStep::kTickSeconds of game time and a frame runs as many as real time asks for
    /// (engine/fixed_step.h).
    double frameTime = 1.0 / 60.0;
    std::uint64_t seed = 1;
    /// yyyyMMdd; the local clock's date when unset.
    std::optional<int> today;
    /// Empty: the default persistent data folder.
    std::filesystem::path dataFolder;
    /// Asset roots, first wins; the default root (the project's assets/) comes after them.
    std::vector<std::filesystem::path> resourceRoots;
    bool addDefaultResourceRoot = true;
};

/// The phases of a frame to which other layers attach their work (input, host messages,
/// physics, UI, drawing). The engine's own steps sit between them; see Engine::RunFrame.
enum class FramePhase { Input, HostMessages, Physics, Ui, Draw };

/// The scene and the frame loop, and the services everything in a scene uses.
class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Log& GetLog() { return log_; }
    Clock& GetClock() { return clock_; }
    const Clock& GetClock() const { return clock_; }
    Random& GetRandom() { return random_; }
    /// Draws that only change how things look (idle variations, effects); kept apart so that
    /// they never shift the draws of the process generator or of a game's own generators.
    Random& GetCosmeticRandom() { return cosmeticRandom_; }
    LocalDate& GetLocalDate() { return localDate_; }
    DataFolder& GetDataFolder() { return dataFolder_; }
    Resources& GetResources() { return resources_; }
    Layers& GetLayers() { return layers_; }
    ComponentRegistry& GetComponentRegistry() { return registry_; }
    Templates& GetTemplates() { return templates_; }
    RoutineScheduler& GetRoutines() { return routines_; }

    // --- scene ---
    /// A new active object under `parent` (nullptr: a root).
    std::shared_ptr<SceneObject> CreateObject(std::string name, SceneObject* parent = nullptr);
    const std::vector<std::shared_ptr<SceneObject>>& Roots() const { return roots_; }
    /// The first object with that name, searching every root's tree depth first (inactive ones too).
    SceneObject* FindObject(std::string_view name) const;
    /// Runs the creation and enable hooks of a tree built without them (templates).
    void Awaken(SceneObject& root);
    /// Destroys every root object not kept across scenes: at once between frames; asked during a
    /// frame (by a hook or a routine), at the end of that frame, after its other destruction, so
    /// that the frame's walks never see the scene go from under them.
    void ChangeScene();

    // --- frame ---
    /// One frame, in this order:
    ///  1. the clock advances;
    ///  2. Input, HostMessages and Physics hooks (physics delivers its trigger contacts);
    ///  3. start hooks of components that have not started and are active and enabled;
    ///  4. per-frame hooks;  5. routines whose wait is over;  6. late per-frame hooks;
    ///  7. Ui hooks (timers, tweens);  8. debug-GUI hooks, then Draw hooks;
    ///  9. destruction of what was destroyed during the frame, then a scene change asked during it.
    /// Components added during a frame start in the next one.
    void RunFrame();
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) RunFrame();
    }

    /// A window's frames split one frame in two: any number of ticks (steps 1 to 7, then 9),
    /// then one drawing (step 8, with its own step 9) blended between the last two ticks.
    void Tick();
    /// Debug-GUI and Draw hooks; `blend` in [0, 1] is how far from the previous tick to the
    /// last one the frame is drawn (Transform::BlendedLocalToWorld).
    void Draw(float blend);
    /// The blend of the drawing under way; 1 (the last tick as it stands) outside a window.
    float DrawBlend() const { return drawBlend_; }
    /// How many seconds of game time a window plays in each second of real time (1: as played;
    /// 2: watched at twice the speed). Headless frames are not paced and ignore it.
    double RealTimeRate() const { return realTimeRate_; }
    void SetRealTimeRate(double rate) { realTimeRate_ = rate > 0 ? rate : 1; }

    /// Returns an id for RemoveFrameHook. Hooks of one phase run in the order they were added.
    int AddFrameHook(FramePhase phase, std::function<void()> hook);
    void RemoveFrameHook(int id);

    /// Where debug-GUI hooks draw; with none they are not called.
    void SetDebugGui(DebugGui* gui) { debugGui_ = gui; }

    /// Destroys every object, kept ones included, calling their hooks. The destructor does it too.
    void Shutdown();

    /// Runs `call` and logs, instead of propagating, anything it throws.
    void Guard(std::string_view what, const std::function<void()>& call);

private:
    friend class SceneObject;
    friend class Component;
    friend class Templates;  // builds trees ahead and places them (BuiltAhead)

    struct FrameHook {
        int id;
        FramePhase phase;
        // Shared, so that a hook that removes itself while it runs stays alive to the end.
        std::shared_ptr<std::function<void()>> hook;
    };

    void RunPhase(FramePhase phase);
    void RunTickUntilDrawing();
    /// Step 9: the frame's destruction, then a scene change asked during the frame.
    void EndFrame();
    void StartPending();
    void RegisterComponent(const std::shared_ptr<Component>& component);
    void CreateComponent(Component& component);
    void EnableComponent(Component& component);
    void DisableComponent(Component& component);
    void QueueDestroy(SceneObject& object);
    void QueueDestroy(Component& component);
    void StopRoutinesBelow(SceneObject& object);
    void DestroyQueued();
    void DestroyNow(SceneObject& object);
    void DestroyComponentNow(Component& component);
    void AddRoot(std::shared_ptr<SceneObject> object);
    /// The size of a tree built ahead.
    struct TreeSize {
        std::size_t components = 0;
        std::size_t objects = 0;
        std::size_t depth = 0;
        std::size_t mostComponents = 0;  // on one object
    };
    /// Keeps room for one more tree built ahead in every list that placing it, awakening it and
    /// activating it fills, so that placing it grows none of them.
    void KeepRoomAhead(const TreeSize& tree);
    /// The engine's part of Templates::Place: `root` becomes a root, its `components` take their
    /// places in the creation order as they were attached, and the tree becomes as active as
    /// its nodes say; Awaken follows.
    void PlaceBuiltAhead(SceneObject& root, const std::vector<std::shared_ptr<Component>>& components);
    void RemoveRoot(SceneObject& object);
    void CallHook(Component& component, std::string_view hook, void (Component::*method)());
    /// Runs `method` of every component of `list` (started, active and enabled); one found to
    /// have no such hook of its own leaves the list.
    void CallEach(HookList& list, Component::Lacking lacking, std::string_view hook, void (Component::*method)());
    /// A started component that became active and enabled joins the lists of the hooks it may
    /// have; one that stopped being so leaves them.
    void JoinHookLists(Component& component);
    void LeaveHookLists(const Component& component);

    Log log_;
    Clock clock_;
    Random random_;
    Random cosmeticRandom_;
    LocalDate localDate_;
    DataFolder dataFolder_;
    Resources resources_;
    Layers layers_;
    ComponentRegistry registry_;
    Templates templates_{*this};
    RoutineScheduler routines_{clock_, log_};
    DebugGui* debugGui_ = nullptr;

    std::vector<std::shared_ptr<SceneObject>> roots_;
    std::vector<std::shared_ptr<Component>> components_;  // every attached component, in creation order
    std::vector<std::shared_ptr<Component>> unstarted_;
    std::vector<std::shared_ptr<Component>> startPending_;  // StartPending's own list, kept for its room
    // A component was attached, created or enabled since StartPending last looked: only then
    // can one of those waiting have become ready to start.
    bool startsMayBeDue_ = true;
    // The started, active and enabled components that may have each hook, in creation order;
    // owned through components_.
    HookList updaters_;
    HookList lateUpdaters_;
    HookList debugGuis_;
    std::uint64_t nextOrder_ = 1;
    // While Templates::BuildAhead builds: the tree's components as they are attached, kept out of
    // the creation order; its root is not added to roots_.
    std::vector<std::shared_ptr<Component>>* buildingAhead_ = nullptr;
    // Trees built ahead and not yet placed, and their components, for whom room is kept.
    std::size_t treesAhead_ = 0;
    std::size_t componentsAhead_ = 0;
    std::vector<std::shared_ptr<SceneObject>> objectsToDestroy_;
    std::vector<std::shared_ptr<Component>> componentsToDestroy_;
    bool componentsDirty_ = false;
    bool inFrame_ = false;
    bool sceneChangeAsked_ = false;
    std::vector<FrameHook> frameHooks_;
    ScratchLists<FrameHook> hookScratch_;
    ScratchLists<std::shared_ptr<Component>> componentScratch_;
    ScratchLists<std::shared_ptr<SceneObject>> objectScratch_;
    int nextHookId_ = 1;
    float drawBlend_ = 1;
    double realTimeRate_ = 1;
};

}  // namespace engine
