#include "engine/engine.h"

#include <algorithm>
#include <exception>

#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/debug_gui.h"
#include "engine/fixed_step.h"
#include "engine/material.h"
#include "engine/model_instance.h"
#include "engine/particles.h"

namespace engine {

namespace {

std::unique_ptr<FrameTimeSource> MakeTimeSource(double frameTime) {
    if (frameTime > 0) return std::make_unique<FixedFrameTime>(frameTime);
    return std::make_unique<RealTimeTicks>(FixedStep::kTickSeconds);
}

// OnDestroy hooks may destroy further objects; this many rounds within one frame means a loop.
constexpr int kMaxDestroyRounds = 64;

}  // namespace

Engine::Engine(EngineConfig config)
    : clock_(MakeTimeSource(config.frameTime)), random_(config.seed), cosmeticRandom_(~config.seed), resources_(log_) {
    if (config.today && !localDate_.Fix(*config.today)) {
        log_.Error("not a valid date, using the local clock: " + std::to_string(*config.today));
    }
    if (!config.dataFolder.empty()) dataFolder_.SetPath(config.dataFolder);
    std::vector<std::filesystem::path> roots = config.resourceRoots;
    if (config.addDefaultResourceRoot) {
        if (auto root = Resources::FindDefaultRoot()) roots.push_back(*root);
    }
    resources_.SetRoots(std::move(roots));
    // The engine's own components, so that templates can name them.
    Animator::Register(registry_);
    MeshRenderer::Register(registry_);
    ModelInstance::Register(registry_);
    ParticleEmitter::Register(registry_);
    Camera::Register(registry_);
    RegisterPhysicsComponents(registry_);
}

Engine::~Engine() { Shutdown(); }

// --- scene ---

std::shared_ptr<SceneObject> Engine::CreateObject(std::string name, SceneObject* parent) {
    auto object = std::shared_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
    if (parent != nullptr && !parent->destroyed_) {
        object->parent_ = parent;
        object->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(object);
        parent->NoteExtentChanged();
    } else if (buildingAhead_ == nullptr) {
        AddRoot(object);
    }
    return object;
}

void Engine::KeepRoomAhead(const TreeSize& tree) {
    ++treesAhead_;
    componentsAhead_ += tree.components;
    const std::size_t most = components_.size() + componentsAhead_;
    // startPending_ trades places with unstarted_, so both keep the room.
    for (auto* list : {&components_, &unstarted_, &startPending_}) list->reserve(most);
    for (auto* list : {&updaters_, &lateUpdaters_, &debugGuis_}) list->Reserve(most);
    roots_.reserve(roots_.size() + treesAhead_);
    // Awaken's walk (two lists) and the activation's walks, nested once per level below.
    objectScratch_.Reserve(tree.depth + 3, tree.objects);
    componentScratch_.Reserve(tree.depth + 2, tree.mostComponents);
}

void Engine::PlaceBuiltAhead(SceneObject& root, const std::vector<std::shared_ptr<Component>>& components) {
    treesAhead_ -= std::min<std::size_t>(treesAhead_, 1);
    componentsAhead_ -= std::min(componentsAhead_, components.size());
    AddRoot(root.shared_from_this());
    for (const auto& component : components) {
        RegisterComponent(component);
        component->OnPlaced();
    }
    // As if made now: a transform made during a tick is drawn where it stands, not blended from
    // where it was built.
    const auto renew = [](const auto& self, SceneObject& object) -> void {
        object.GetTransform().MarkChanged();
        for (const auto& child : object.children_) self(self, *child);
    };
    renew(renew, root);
    root.RefreshActiveInHierarchy(true);
}

void Engine::AddRoot(std::shared_ptr<SceneObject> object) { roots_.push_back(std::move(object)); }

void Engine::RemoveRoot(SceneObject& object) {
    std::erase_if(roots_, [&object](const auto& root) { return root.get() == &object; });
}

SceneObject* Engine::FindObject(std::string_view name) const {
    std::vector<SceneObject*> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        SceneObject* object = stack.back();
        stack.pop_back();
        if (object->destroyed_) continue;
        if (object->name_ == name) return object;
        for (auto it = object->children_.rbegin(); it != object->children_.rend(); ++it) stack.push_back(it->get());
    }
    return nullptr;
}

void Engine::Awaken(SceneObject& root) {
    // First the whole tree becomes live, so that creation hooks see their siblings and children.
    // The walks use reused lists: a tree placed in a steady frame allocates nothing here.
    auto order = objectScratch_.Take();
    {
        auto stack = objectScratch_.Take();
        stack.list.push_back(root.shared_from_this());
        while (!stack.list.empty()) {
            auto object = std::move(stack.list.back());
            stack.list.pop_back();
            object->awake_ = true;
            for (auto it = object->children_.rbegin(); it != object->children_.rend(); ++it) stack.list.push_back(*it);
            order.list.push_back(std::move(object));
        }
    }
    auto components = componentScratch_.Take();
    for (const auto& object : order.list) {
        if (object->destroyed_) continue;
        components.list.assign(object->components_.begin(), object->components_.end());
        for (const auto& component : components.list) {
            CreateComponent(*component);
            EnableComponent(*component);
        }
    }
}

void Engine::ChangeScene() {
    if (inFrame_) {
        sceneChangeAsked_ = true;
        return;
    }
    const auto roots = roots_;
    for (const auto& root : roots) {
        if (!root->keptAcrossScenes_) DestroyNow(*root);
    }
    DestroyQueued();
}

void Engine::Shutdown() {
    const auto roots = roots_;
    for (const auto& root : roots) DestroyNow(*root);
    DestroyQueued();
    roots_.clear();
}

// --- components ---

void Engine::Guard(std::string_view what, const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        log_.Error(std::string(what) + " failed: " + e.what());
    } catch (...) {
        log_.Error(std::string(what) + " failed with an unknown error");
    }
}

void Engine::CallHook(Component& component, std::string_view hook, void (Component::*method)()) {
    try {
        (component.*method)();
    } catch (const std::exception& e) {
        log_.Error(std::string(hook) + " of a component on '" + component.owner_->name_ + "' failed: " + e.what());
    } catch (...) {
        log_.Error(std::string(hook) + " of a component on '" + component.owner_->name_ + "' failed");
    }
}

void Engine::RegisterComponent(const std::shared_ptr<Component>& component) {
    if (buildingAhead_ != nullptr) {
        buildingAhead_->push_back(component);
        return;
    }
    component->order_ = nextOrder_++;
    components_.push_back(component);
    unstarted_.push_back(component);
    startsMayBeDue_ = true;
}

void Engine::CallEach(HookList& list, Component::Lacking lacking, std::string_view hook,
                      void (Component::*method)()) {
    list.Walk([&](Component& component) {
        // The list holds what is active and enabled; a hook earlier in this walk may have
        // changed that, and its change of the list is seen, but the test costs little.
        if (!component.started_ || !component.IsActiveAndEnabled()) return;
        CallHook(component, hook, method);
        if (component.Lacks(lacking)) list.Remove(component);
    });
}

void Engine::JoinHookLists(Component& component) {
    if (!component.started_ || !component.IsActiveAndEnabled()) return;
    if (!component.Lacks(Component::kLacksUpdate)) updaters_.Add(component);
    if (!component.Lacks(Component::kLacksLateUpdate)) lateUpdaters_.Add(component);
    if (!component.Lacks(Component::kLacksDebugGui)) debugGuis_.Add(component);
}

void Engine::LeaveHookLists(const Component& component) {
    updaters_.Remove(component);
    lateUpdaters_.Remove(component);
    debugGuis_.Remove(component);
}

void Engine::CreateComponent(Component& component) {
    if (component.created_ || component.destroyed_) return;
    component.created_ = true;
    startsMayBeDue_ = true;
    CallHook(component, "creation hook", &Component::OnCreate);
}

void Engine::EnableComponent(Component& component) {
    if (!component.created_ || component.enabledCalled_ || !component.IsActiveAndEnabled()) return;
    component.enabledCalled_ = true;
    startsMayBeDue_ = true;
    // Before the hook, which may disable it again.
    JoinHookLists(component);
    CallHook(component, "enable hook", &Component::OnEnable);
}

void Engine::DisableComponent(Component& component) {
    if (!component.enabledCalled_) return;
    component.enabledCalled_ = false;
    LeaveHookLists(component);
    CallHook(component, "disable hook", &Component::OnDisable);
}

void Engine::StartPending() {
    // The two lists trade places and keep their room: components that wait a long time (those
    // of inactive objects) are carried from frame to frame without an allocation. Those the
    // last walk passed by stay unready until something is attached, created or enabled.
    if (!startsMayBeDue_) return;
    startsMayBeDue_ = false;
    std::swap(startPending_, unstarted_);
    unstarted_.clear();
    for (auto& component : startPending_) {
        if (component->destroyed_ || component->destroyRequested_) continue;
        if (!component->created_ || !component->IsActiveAndEnabled()) {
            unstarted_.push_back(std::move(component));
            continue;
        }
        component->started_ = true;
        JoinHookLists(*component);
        CallHook(*component, "start hook", &Component::OnStart);
    }
    startPending_.clear();
}

// --- destruction ---

// Destruction waits for the end of the frame, but routines of what is going away stop at once:
// they must not run on a half-removed tree.
void Engine::QueueDestroy(SceneObject& object) {
    object.destroyRequested_ = true;
    objectsToDestroy_.push_back(object.shared_from_this());
    StopRoutinesBelow(object);
}

void Engine::QueueDestroy(Component& component) {
    component.destroyRequested_ = true;
    LeaveHookLists(component);
    componentsToDestroy_.push_back(component.shared_from_this());
    routines_.StopAllOwnedBy(&component);
}

void Engine::StopRoutinesBelow(SceneObject& object) {
    for (const auto& component : object.components_) routines_.StopAllOwnedBy(component.get());
    for (const auto& child : object.children_) StopRoutinesBelow(*child);
}

void Engine::DestroyQueued() {
    for (int round = 0; !objectsToDestroy_.empty() || !componentsToDestroy_.empty(); ++round) {
        if (round == kMaxDestroyRounds) {
            log_.Error("destruction keeps destroying more objects; the rest waits for the next frame");
            break;
        }
        auto objects = std::move(objectsToDestroy_);
        objectsToDestroy_.clear();
        for (const auto& object : objects) DestroyNow(*object);
        auto components = std::move(componentsToDestroy_);
        componentsToDestroy_.clear();
        for (const auto& component : components) DestroyComponentNow(*component);
    }
    if (componentsDirty_) {
        std::erase_if(components_, [](const auto& c) { return c->destroyed_; });
        std::erase_if(unstarted_, [](const auto& c) { return c->destroyed_; });
        componentsDirty_ = false;
    }
}

void Engine::DestroyNow(SceneObject& object) {
    if (object.destroyed_) return;
    auto keepAlive = object.shared_from_this();
    // The subtree leaves as a whole: every disable hook runs before any destroy hook.
    if (object.awake_) object.RefreshActiveInHierarchy(false);
    std::vector<SceneObject*> order;
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty()) {
        SceneObject* current = stack.back();
        stack.pop_back();
        order.push_back(current);
        for (auto it = current->children_.rbegin(); it != current->children_.rend(); ++it) {
            stack.push_back(it->get());
        }
    }
    for (SceneObject* current : order) {
        const auto components = current->components_;
        for (const auto& component : components) DestroyComponentNow(*component);
    }
    if (object.parent_ != nullptr) object.parent_->NoteExtentChanged();
    object.DetachFromParent();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        (*it)->destroyed_ = true;
        (*it)->components_.clear();
        (*it)->children_.clear();
        (*it)->parent_ = nullptr;
        (*it)->GetTransform().MarkChanged();
    }
}

void Engine::DestroyComponentNow(Component& component) {
    if (component.destroyed_) return;
    auto keepAlive = component.shared_from_this();
    routines_.StopAllOwnedBy(&component);
    DisableComponent(component);
    if (component.created_) CallHook(component, "destroy hook", &Component::OnDestroy);
    routines_.StopAllOwnedBy(&component);  // the destroy hook may have started one
    component.destroyed_ = true;
    LeaveHookLists(component);
    std::erase_if(component.owner_->components_, [&component](const auto& c) { return c.get() == &component; });
    component.owner_->NoteExtentChanged();
    componentsDirty_ = true;
}

// --- frame ---

int Engine::AddFrameHook(FramePhase phase, std::function<void()> hook) {
    frameHooks_.push_back({nextHookId_, phase, std::make_shared<std::function<void()>>(std::move(hook))});
    return nextHookId_++;
}

void Engine::RemoveFrameHook(int id) {
    std::erase_if(frameHooks_, [id](const FrameHook& h) { return h.id == id; });
}

void Engine::RunPhase(FramePhase phase) {
    // A hook may add or remove hooks: walk a copy of those of this phase. A hook removed by an
    // earlier one in the same walk does not run.
    auto lease = hookScratch_.Take();
    for (const auto& hook : frameHooks_) {
        if (hook.phase == phase) lease.list.push_back(hook);
    }
    for (const auto& hook : lease.list) {
        const bool present = std::any_of(frameHooks_.begin(), frameHooks_.end(),
                                         [&](const FrameHook& h) { return h.id == hook.id; });
        if (present) Guard("frame hook", *hook.hook);
    }
}

void Engine::RunTickUntilDrawing() {
    inFrame_ = true;
    clock_.AdvanceFrame();
    Transform::BeginTick();
    RunPhase(FramePhase::Input);
    RunPhase(FramePhase::HostMessages);
    RunPhase(FramePhase::Physics);
    StartPending();

    CallEach(updaters_, Component::kLacksUpdate, "per-frame hook", &Component::OnUpdate);
    routines_.Step();
    CallEach(lateUpdaters_, Component::kLacksLateUpdate, "late per-frame hook", &Component::OnLateUpdate);
    RunPhase(FramePhase::Ui);
}

void Engine::Draw(float blend) {
    // A window's drawing between ticks is a frame of its own for what its hooks ask.
    const bool alone = !inFrame_;
    inFrame_ = true;
    drawBlend_ = std::clamp(blend, 0.0f, 1.0f);
    if (debugGui_ != nullptr) {
        debugGuis_.Walk([&](Component& component) {
            if (!component.started_ || !component.IsActiveAndEnabled()) return;
            try {
                component.OnDebugGui(*debugGui_);
            } catch (const std::exception& e) {
                log_.Error(std::string("debug-GUI hook failed: ") + e.what());
            }
            if (component.Lacks(Component::kLacksDebugGui)) debugGuis_.Remove(component);
        });
    }
    RunPhase(FramePhase::Draw);
    drawBlend_ = 1;
    if (alone) EndFrame();
}

void Engine::EndFrame() {
    DestroyQueued();
    inFrame_ = false;
    if (sceneChangeAsked_) {
        sceneChangeAsked_ = false;
        ChangeScene();
    }
}

void Engine::RunFrame() {
    RunTickUntilDrawing();
    Draw(1);
    EndFrame();
}

void Engine::Tick() {
    RunTickUntilDrawing();
    EndFrame();
}

}  // namespace engine
