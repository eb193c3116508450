#include "engine/physics_world.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

#include "engine/app_context.h"
#include "engine/layers.h"
#include "engine/rigid_body.h"
#include "engine/scene_object.h"
#include "physics_shapes.h"

namespace engine {

struct PhysicsWorld::Entry {
    Collider* collider;
    RigidBody* body;  // the body the collider moves with (on its object or an ancestor), or null
    // The collider's kept shape; for a collider of a dynamic body, which the step may push out
    // of what it stands in, a copy of it in ownShapes_ at `own` (else -1).
    const WorldShape* shape;
    Bounds bounds;
    int own;
    bool trigger;  // the collider's, at hand for the walks over every pair
};

namespace {

constexpr float kStep = static_cast<float>(PhysicsWorld::kFixedStep);
// Frame times are floats; this much slack keeps 50 frames of 0.02 s from making 49 steps.
constexpr double kStepSlack = 1e-7;

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

std::shared_ptr<Collider> SharedOf(Collider& collider) {
    return std::static_pointer_cast<Collider>(collider.shared_from_this());
}

// Active and enabled, and not on a tree that is waiting for the end of the frame to be destroyed.
bool InPlay(const Component& component) {
    if (!component.IsActiveAndEnabled()) return false;
    for (const SceneObject* object = &component.Object(); object != nullptr; object = object->Parent()) {
        if (object->IsDestroyRequested()) return false;
    }
    return true;
}

bool Dynamic(const RigidBody* body) {
    return body != nullptr && !body->kinematic;
}

void Translate(WorldShape& shape, Bounds& bounds, glm::vec3 delta) {
    shape.center += delta;
    shape.a += delta;
    shape.b += delta;
    bounds.min += delta;
    bounds.max += delta;
}

// The shortest move that takes `moving` out of `fixed`, along one world axis. Boxes stand in for
// the shapes here: floors and walls are wide, the bodies on them are small.
glm::vec3 PushOut(const Bounds& moving, const Bounds& fixed) {
    glm::vec3 push(0);
    float best = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
        const float up = fixed.max[i] - moving.min[i];
        const float down = moving.max[i] - fixed.min[i];
        const float move = up < down ? up : -down;
        if (std::abs(move) < best) {
            best = std::abs(move);
            push = glm::vec3(0);
            push[i] = move;
        }
    }
    return push;
}

}  // namespace

PhysicsWorld::PhysicsWorld(AppContext& context) : engine_(context.GetEngine()) {
    frameHook_ =
        engine_.AddFrameHook(FramePhase::Physics, [this] { Advance(engine_.GetClock().DeltaTime()); });
}

PhysicsWorld::~PhysicsWorld() {
    engine_.RemoveFrameHook(frameHook_);
    for (Collider* collider : colliders_) collider->world_ = nullptr;
    for (RigidBody* body : bodies_) body->world_ = nullptr;
}

PhysicsWorld& PhysicsWorld::Current() {
    return AppContext::Current().Single<PhysicsWorld>();
}

// --- registration ---

void PhysicsWorld::KeepRoomAhead(const Collider& /*collider*/) {
    const std::size_t room = colliders_.size() + ++collidersAhead_;
    colliders_.reserve(room);
    entries_.reserve(room);
    order_.reserve(room);
    sweep_.reserve(room);
    bodied_.reserve(room);
    // Pairs in contact: room for one a collider.
    touching_.reserve(room);
    nowTouching_.reserve(room);
    pending_.reserve(room);
}

void PhysicsWorld::KeepRoomAhead(const RigidBody& /*body*/) {
    const std::size_t room = bodies_.size() + ++bodiesAhead_;
    bodies_.reserve(room);
    bodyObjects_.reserve(room);
}

void PhysicsWorld::Add(Collider& collider) {
    if (collider.world_ == this) return;
    collider.world_ = this;
    collider.id_ = nextId_++;
    colliders_.push_back(&collider);
}

void PhysicsWorld::Remove(Collider& collider) {
    std::erase(colliders_, &collider);
    std::erase(sweep_, &collider);
    collider.world_ = nullptr;
}

void PhysicsWorld::Add(RigidBody& body) {
    if (body.world_ == this) return;
    body.world_ = this;
    bodies_.push_back(&body);
}

void PhysicsWorld::Remove(RigidBody& body) {
    std::erase(bodies_, &body);
    body.world_ = nullptr;
}

// --- stepping ---

void PhysicsWorld::Advance(double seconds) {
    if (seconds > 0) accumulator_ += seconds;
    int steps = 0;
    while (accumulator_ + kStepSlack >= kFixedStep) {
        if (steps == kMaxStepsPerFrame) {
            accumulator_ = 0;
            break;
        }
        Step();
        accumulator_ -= kFixedStep;
        ++steps;
    }
    accumulator_ = std::max(accumulator_, 0.0);
    DeliverContacts();
}

void PhysicsWorld::Step() {
    ++stepCount_;
    // No hook runs during a step, so the registered lists cannot change under these walks.
    for (RigidBody* body : bodies_) {
        if (InPlay(*body)) Integrate(*body);
    }
    GatherEntries();
    ResolveSolids();
    FindContacts();
}

void PhysicsWorld::Integrate(RigidBody& body) {
    body.grounded_ = false;
    const glm::vec3 force = body.pendingForce_;
    body.pendingForce_ = glm::vec3(0);
    if (body.kinematic) return;
    glm::vec3 acceleration = body.gravity ? gravity_ : glm::vec3(0);
    if (body.mass > 0) acceleration += force / body.mass;
    glm::vec3 velocity = body.velocity_ + acceleration * kStep;
    velocity *= std::max(0.0f, 1.0f - body.drag * kStep);
    body.velocity_ = velocity;
    Transform& transform = body.GetTransform();
    transform.SetPosition(transform.Position() + velocity * kStep);
}

void PhysicsWorld::GatherEntries() {
    entries_.clear();
    ownShapes_.clear();
    ownEntries_.clear();
    // The bodies in play with their objects, in registration order, side by side for the
    // look-up below: a collider moves with the first of them on its object or nearest ancestor.
    bodyObjects_.clear();
    for (RigidBody* body : bodies_) {
        if (InPlay(*body)) bodyObjects_.push_back({&body->Object(), body});
    }
    for (Collider* collider : colliders_) {
        collider->entry_ = -1;
        if (!collider->IsActiveAndEnabled()) continue;
        // One walk up the tree for both: whether the tree is going away (then not in play) and
        // the body the collider moves with.
        RigidBody* body = nullptr;
        bool goingAway = false;
        for (const SceneObject* object = &collider->Object(); object != nullptr; object = object->Parent()) {
            if (object->IsDestroyRequested()) {
                goingAway = true;
                break;
            }
            if (body != nullptr) continue;
            for (const auto& [owner, candidate] : bodyObjects_) {
                if (owner == object) {
                    body = candidate;
                    break;
                }
            }
        }
        if (goingAway) continue;
        collider->entry_ = static_cast<int>(entries_.size());
        const WorldShape& shape = collider->CurrentShape();
        Entry entry{collider, body, &shape, collider->bounds_, -1, collider->trigger};
        if (Dynamic(body)) {
            entry.own = static_cast<int>(ownShapes_.size());
            ownShapes_.push_back(shape);
            ownEntries_.push_back(entries_.size());
        }
        entries_.push_back(entry);
    }
    // Pointed at once the copies have stopped moving in memory.
    for (Entry& entry : entries_) {
        if (entry.own >= 0) entry.shape = &ownShapes_[static_cast<std::size_t>(entry.own)];
    }
}

void PhysicsWorld::ResolveSolids() {
    for (RigidBody* body : bodies_) {
        if (!Dynamic(body) || !InPlay(*body)) continue;
        glm::vec3 velocity = body->velocity_;
        auto push = [&](glm::vec3 delta) {
            Transform& transform = body->GetTransform();
            transform.SetPosition(transform.Position() + delta);
            for (std::size_t index : ownEntries_) {
                Entry& entry = entries_[index];
                if (entry.body == body) Translate(ownShapes_[static_cast<std::size_t>(entry.own)], entry.bounds, delta);
            }
            const glm::vec3 normal = glm::normalize(delta);
            const float into = glm::dot(velocity, normal);
            if (into < 0) velocity -= normal * into;
            if (normal.y > 0.5f) body->grounded_ = true;
        };
        for (std::size_t i : ownEntries_) {
            if (entries_[i].body != body || entries_[i].trigger) continue;
            for (const Entry& fixed : entries_) {
                // Triggers first: most of what lies on the road is one, and the flag is at hand.
                if (fixed.trigger || Dynamic(fixed.body)) continue;
                const Entry& moving = entries_[i];
                if (!moving.bounds.Overlaps(fixed.bounds)) continue;
                if (!shapes::Overlap(*moving.shape, *fixed.shape)) continue;
                const glm::vec3 delta = PushOut(moving.bounds, fixed.bounds);
                if (delta != glm::vec3(0)) push(delta);
            }
        }
        if (groundHeight_) {
            float lowest = std::numeric_limits<float>::max();
            for (std::size_t index : ownEntries_) {
                const Entry& entry = entries_[index];
                if (entry.body == body && !entry.trigger) lowest = std::min(lowest, entry.bounds.min.y);
            }
            if (lowest == std::numeric_limits<float>::max()) lowest = body->GetTransform().Position().y;
            if (lowest < *groundHeight_) push({0, *groundHeight_ - lowest, 0});
        }
        body->velocity_ = velocity;
    }
}

void PhysicsWorld::FindContacts() {
    // Sweep along x: only colliders whose x ranges overlap are tested further. The last step's
    // order, with the colliders new to play after it, is nearly sorted already: an insertion
    // sort puts it right in about one pass.
    order_.clear();
    for (Collider* collider : sweep_) {
        if (collider->entry_ < 0) continue;
        collider->sweptStep_ = stepCount_;
        order_.push_back(static_cast<std::size_t>(collider->entry_));
    }
    // Each collider appears once in the last order, so when all of this step's are there, none
    // is new (the usual case): the walk over every collider for the new ones is not needed.
    if (order_.size() != entries_.size()) {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].collider->sweptStep_ != stepCount_) order_.push_back(i);
        }
    }
    for (std::size_t i = 1; i < order_.size(); ++i) {
        const std::size_t moving = order_[i];
        const float x = entries_[moving].bounds.min.x;
        std::size_t j = i;
        for (; j > 0 && entries_[order_[j - 1]].bounds.min.x > x; --j) order_[j] = order_[j - 1];
        order_[j] = moving;
    }
    // A contact needs a body on at least one side (and two different bodies), so a collider
    // without one is swept against the ones with a body only. Both walks go through the later
    // colliders in sweep order, so the contacts are found in the same order as by testing every
    // later collider.
    sweep_.clear();
    bodied_.clear();
    for (std::size_t position = 0; position < order_.size(); ++position) {
        const Entry& entry = entries_[order_[position]];
        sweep_.push_back(entry.collider);
        if (entry.body != nullptr) bodied_.push_back(position);
    }
    nowTouching_.clear();
    auto test = [&](const Entry& first, const Entry& second) {
        if (first.body == second.body) return;  // also: neither has a body
        if (!first.trigger && !second.trigger) return;
        if (&first.collider->Object() == &second.collider->Object()) return;
        if (!first.bounds.Overlaps(second.bounds) || !shapes::Overlap(*first.shape, *second.shape)) return;
        const std::uint64_t key = PairKey(first.collider->id_, second.collider->id_);
        nowTouching_.push_back(key);
        if (std::binary_search(touching_.begin(), touching_.end(), key)) return;
        const bool firstIsOlder = first.collider->id_ < second.collider->id_;
        Collider& older = firstIsOlder ? *first.collider : *second.collider;
        Collider& newer = firstIsOlder ? *second.collider : *first.collider;
        pending_.push_back({SharedOf(older), SharedOf(newer)});
    };
    std::size_t nextBodied = 0;  // the first of bodied_ after position ii
    for (std::size_t ii = 0; ii < order_.size(); ++ii) {
        const Entry& first = entries_[order_[ii]];
        while (nextBodied < bodied_.size() && bodied_[nextBodied] <= ii) ++nextBodied;
        if (first.body != nullptr) {
            for (std::size_t jj = ii + 1; jj < order_.size(); ++jj) {
                const Entry& second = entries_[order_[jj]];
                if (second.bounds.min.x > first.bounds.max.x) break;
                test(first, second);
            }
        } else {
            for (std::size_t b = nextBodied; b < bodied_.size(); ++b) {
                const Entry& second = entries_[order_[bodied_[b]]];
                if (second.bounds.min.x > first.bounds.max.x) break;
                test(first, second);
            }
        }
    }
    std::sort(nowTouching_.begin(), nowTouching_.end());
    touching_.swap(nowTouching_);
}

// --- contacts ---

void PhysicsWorld::DeliverContacts() {
    if (pending_.empty()) return;
    // Hooks may enable colliders or step time themselves: deliver from a list of our own.
    auto lease = delivering_.Take();
    lease.list.swap(pending_);
    for (const Contact& contact : lease.list) {
        Deliver(*contact.first, *contact.second);
        Deliver(*contact.second, *contact.first);
    }
}

void PhysicsWorld::Deliver(Collider& receiver, Collider& other) {
    auto live = [&] { return InPlay(receiver) && InPlay(other); };
    if (!live()) return;
    auto lease = receivers_.Take();
    const auto& components = receiver.Object().Components();
    lease.list.assign(components.begin(), components.end());
    for (const auto& component : lease.list) {
        if (!live()) return;
        if (!component->IsActiveAndEnabled()) continue;
        // Not through Engine::Guard: its label would be built for every contact.
        try {
            component->OnTriggerEnter(other);
        } catch (const std::exception& e) {
            engine_.GetLog().Error("trigger hook on '" + receiver.Object().Name() + "' failed: " + e.what());
        } catch (...) {
            engine_.GetLog().Error("trigger hook on '" + receiver.Object().Name() + "' failed with an unknown error");
        }
    }
}

// --- queries ---

std::optional<RayHit> PhysicsWorld::CastRay(const Ray& ray, float maxDistance, std::uint32_t mask,
                                            bool hitTriggers) const {
    const float length = glm::length(ray.direction);
    if (!(length > 0) || !std::isfinite(length) || !(maxDistance >= 0)) {
        engine_.GetLog().Error("ray cast skipped: the direction is zero or the length is not a distance");
        return std::nullopt;
    }
    const Ray unit{ray.origin, ray.direction / length};
    Collider* best = nullptr;
    shapes::RayEntry bestEntry{maxDistance, {}};
    for (Collider* collider : colliders_) {
        if (!InPlay(*collider) || (collider->trigger && !hitTriggers)) continue;
        if ((mask & Layers::Bit(collider->Object().Layer())) == 0) continue;
        const auto entry = shapes::CastRay(collider->CurrentShape(), unit, bestEntry.distance);
        if (entry && (best == nullptr || entry->distance < bestEntry.distance)) {
            best = collider;
            bestEntry = *entry;
        }
    }
    if (best == nullptr) return std::nullopt;
    RayHit hit;
    hit.collider = SharedOf(*best);
    hit.object = &best->Object();
    hit.tag = best->Object().Tag();
    hit.distance = bestEntry.distance;
    hit.point = unit.At(bestEntry.distance);
    hit.normal = bestEntry.normal;
    return hit;
}

std::vector<std::shared_ptr<Collider>> PhysicsWorld::QuerySphere(glm::vec3 center, float radius,
                                                                 std::uint32_t mask, bool hitTriggers) const {
    std::vector<std::shared_ptr<Collider>> found;
    QuerySphere(center, radius, found, mask, hitTriggers);
    return found;
}

void PhysicsWorld::QuerySphere(glm::vec3 center, float radius, std::vector<std::shared_ptr<Collider>>& found,
                               std::uint32_t mask, bool hitTriggers) const {
    found.clear();
    if (!(radius >= 0)) return;
    const WorldShape sphere = shapes::Sphere(center, radius);
    const Bounds bounds = shapes::BoundsOf(sphere);
    for (Collider* collider : colliders_) {
        if (!InPlay(*collider) || (collider->trigger && !hitTriggers)) continue;
        if ((mask & Layers::Bit(collider->Object().Layer())) == 0) continue;
        const WorldShape& shape = collider->CurrentShape();
        if (collider->bounds_.Overlaps(bounds) && shapes::Overlap(shape, sphere))
            found.push_back(SharedOf(*collider));
    }
}

}  // namespace engine
