#pragma once

#include "engine/scratch_lists.h"

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/clock.h"
#include "engine/collider.h"
#include "engine/ray.h"

namespace engine {

class AppContext;
class Engine;
class RigidBody;
class SceneObject;

/// The nearest shape a ray met.
struct RayHit {
    std::shared_ptr<Collider> collider;
    SceneObject* object = nullptr;  // the collider's object; valid at least until the frame ends
    std::string tag;
    glm::vec3 point{0, 0, 0};
    glm::vec3 normal{0, 0, 0};
    /// From the ray's origin, in world units.
    float distance = 0;
};

/// The physics of one application context: rigid bodies, colliders, trigger contacts and
/// queries. Built on first use (AppContext::Current().Single<PhysicsWorld>(), or Current()),
/// it runs in the engine's Physics phase: as many fixed steps of 0.02 s as the frame's time
/// calls for (at most kMaxStepsPerFrame; a longer backlog is dropped so a stall does not make
/// the next frames slower still), then it delivers the contacts those steps found.
///
/// Contacts: a contact begins when two colliders start to overlap and at least one of them is
/// a trigger and at least one belongs to a rigid body; each beginning calls OnTriggerEnter on
/// the active, enabled components of both objects once (the older collider's object first).
/// Staying inside gives no further call; leaving and coming back, or being deactivated and
/// activated again while inside, begins a new contact. A call is skipped when, by the time it
/// is due, either collider is no longer active and enabled (an earlier hook hid or destroyed it).
class PhysicsWorld {
public:
    static constexpr double kFixedStep = Clock::kFixedDeltaTime;
    static constexpr int kMaxStepsPerFrame = 8;
    static constexpr std::uint32_t kAllLayers = 0xffffffffu;

    explicit PhysicsWorld(AppContext& context);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The world of the current application context.
    static PhysicsWorld& Current();

    /// Metres per second squared; (0, −9.81, 0) by default.
    glm::vec3 Gravity() const { return gravity_; }
    void SetGravity(glm::vec3 gravity) { gravity_ = gravity; }
    /// A floor at world height y under everything, or none (the default).
    std::optional<float> GroundHeight() const { return groundHeight_; }
    void SetGroundHeight(std::optional<float> y) { groundHeight_ = y; }

    /// Runs the steps that `seconds` more of game time call for, then delivers contacts.
    /// The Physics frame hook calls it with the frame's time.
    void Advance(double seconds);
    /// Drops the part of a step that the frames so far have run up: the next step falls due a
    /// whole step from now, so that what starts here steps on the same frames whenever it starts.
    void RestartSteps() { accumulator_ = 0; }
    /// One fixed step; its contacts wait for DeliverContacts.
    void Step();
    void DeliverContacts();

    /// The nearest collider on `mask` that the ray enters within `maxDistance`. A shape that
    /// holds the ray's origin is not hit (the ray leaves it rather than enters it).
    std::optional<RayHit> CastRay(const Ray& ray, float maxDistance, std::uint32_t mask = kAllLayers,
                                  bool hitTriggers = true) const;
    /// Every collider on `mask` whose shape comes within `radius` of `center`, in the order
    /// they were enabled.
    std::vector<std::shared_ptr<Collider>> QuerySphere(glm::vec3 center, float radius,
                                                       std::uint32_t mask = kAllLayers,
                                                       bool hitTriggers = true) const;
    /// The same into `found` (cleared first), for per-frame queries that reuse one list.
    void QuerySphere(glm::vec3 center, float radius, std::vector<std::shared_ptr<Collider>>& found,
                     std::uint32_t mask = kAllLayers, bool hitTriggers = true) const;

    std::size_t ColliderCount() const { return colliders_.size(); }
    /// Keeps room for one more collider, or body, of an object built ahead of need in every
    /// list a step fills, so that steps with it in play grow none of them.
    void KeepRoomAhead(const Collider& collider);
    void KeepRoomAhead(const RigidBody& body);
    std::int64_t StepCount() const { return stepCount_; }

private:
    friend class Collider;
    friend class RigidBody;

    struct Entry;
    struct Contact {
        std::shared_ptr<Collider> first;
        std::shared_ptr<Collider> second;
    };

    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(RigidBody& body);
    void Remove(RigidBody& body);

    void Integrate(RigidBody& body);
    void GatherEntries();
    void ResolveSolids();
    void FindContacts();
    void Deliver(Collider& receiver, Collider& other);

    Engine& engine_;
    int frameHook_ = 0;
    glm::vec3 gravity_{0, -9.81f, 0};
    std::optional<float> groundHeight_;
    double accumulator_ = 0;
    std::int64_t stepCount_ = 0;
    std::uint32_t nextId_ = 1;
    // Colliders and bodies of objects built ahead, for whom the lists keep room.
    std::size_t collidersAhead_ = 0;
    std::size_t bodiesAhead_ = 0;

    std::vector<Collider*> colliders_;  // registered: active and enabled, in enabling order
    std::vector<RigidBody*> bodies_;

    // Scratch of one step, kept to reuse its storage.
    std::vector<Entry> entries_;
    std::vector<WorldShape> ownShapes_;
    std::vector<std::size_t> ownEntries_;  // places of the entries of dynamic bodies, in order
    std::vector<std::pair<const SceneObject*, RigidBody*>> bodyObjects_;
    std::vector<std::size_t> order_;
    // The colliders in play in the last step, by the lower x of their bounds: the next step's
    // sweep starts from this order, which the road's steady motion hardly changes.
    std::vector<Collider*> sweep_;
    std::vector<std::size_t> bodied_;  // places in the sweep order of the colliders with a body
    std::vector<std::uint64_t> touching_;  // pairs overlapping after the last step, sorted
    std::vector<std::uint64_t> nowTouching_;
    std::vector<Contact> pending_;
    ScratchLists<Contact> delivering_;
    ScratchLists<std::shared_ptr<Component>> receivers_;
};

}  // namespace engine
