/*
 * Checks the physics world from the outside: tests build small scenes from the fixture's boxes,
 * balls and bare objects, run frames or single steps, and read back positions, contacts or query
 * results. Frames last 1/60 s and physics steps 0.02 s, so a frame may run no step at all, and the
 * tests run enough frames for a change to be seen. Contacts are observed through a logging
 * component on the objects, while sphere queries and ray casts are asked of the world directly
 * without a frame. Groups of similar cases are tables of parameters fed to one test body.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/collider.h"
#include "engine/physics_world.h"
#include "engine/rigid_body.h"
#include "engine/templates.h"
#include "engine_fixture.h"

namespace {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Collider;
using engine::PhysicsWorld;
using engine::RigidBody;
using engine::SceneObject;
using engine::SphereCollider;
using testing_support::EngineTest;

/// Records the names of the objects it touched; can react the way game components do.
class ContactLog : public engine::Component {
public:
    enum class Reaction { None, HideSelf, DestroySelf, Throw };
    Reaction reaction = Reaction::None;
    // In order of the calls and with repeats kept, so a second contact with the same object shows
    // as a second entry.
    std::vector<std::string> touched;

    // The name is stored before the reaction, so the log shows the call even when the hook then
    // hides or destroys its object or throws.
    void OnTriggerEnter(Collider& other) override {
        touched.push_back(other.Object().Name());
        switch (reaction) {
            case Reaction::None:
                break;
            case Reaction::HideSelf:
                Object().SetActive(false);
                break;
            case Reaction::DestroySelf:
                Object().Destroy();
                break;
            case Reaction::Throw:
                throw std::runtime_error("broken hook");
        }
    }
};

using Names = std::vector<std::string>;

class PhysicsTest : public EngineTest {
public:
    PhysicsWorld& world() { return context().Single<PhysicsWorld>(); }

    // With an empty layer name the object stays on the layer it was created with; the ray cases
    // find such objects under "Default".
    std::shared_ptr<SceneObject> Object(const std::string& name, glm::vec3 position,
                                        const std::string& layer = "") {
        auto object = engine().CreateObject(name);
        object->GetTransform().SetPosition(position);
        if (!layer.empty()) object->SetLayer(engine().GetLayers().Index(layer));
        return object;
    }
    // The size is in full edge lengths around the position: the floor at y = -0.5 with height 1
    // has its top at y = 0.
    std::shared_ptr<SceneObject> Box(const std::string& name, glm::vec3 position, glm::vec3 size,
                                     bool trigger = false, const std::string& layer = "") {
        auto object = Object(name, position, layer);
        auto box = object->AddComponent<BoxCollider>();
        box->size = size;
        box->trigger = trigger;
        return object;
    }
    // Made like Box; a ball placed at x = 5 with radius 0.25 reaches from 4.75 to 5.25.
    std::shared_ptr<SceneObject> Ball(const std::string& name, glm::vec3 position, float radius,
                                      bool trigger = false, const std::string& layer = "") {
        auto object = Object(name, position, layer);
        auto sphere = object->AddComponent<SphereCollider>();
        sphere->radius = radius;
        sphere->trigger = trigger;
        return object;
    }
    /// A runner-like body floating in place: contacts without falling.
    std::shared_ptr<SceneObject> FloatingBall(const std::string& name, glm::vec3 position) {
        // The collider goes on before the body. With radius 0.5, a ball at the origin is clear of
        // a unit box at x = 5, whose near face is at 4.5.
        auto object = Ball(name, position, 0.5f);
        object->AddComponent<RigidBody>()->gravity = false;
        return object;
    }
    // Keeps the order of the query's result, so comparing with an expected list checks the order
    // as well as the set.
    static Names NamesOf(const std::vector<std::shared_ptr<Collider>>& colliders) {
        Names names;
        for (const auto& c : colliders) names.push_back(c->Object().Name());
        return names;
    }
};

// --- bodies and the floor ---

// The runner's numbers: mass 1 kg, gravity 9.81 m/s² down, drag 0. A force F pushes for one
// 0.02 s step, so the body leaves at v1 = (F/m - g) × 0.02 and rises a further v1² / 2g:
//   F = 200 (a jump):        v1 = 3.80 m/s, peak 0.775 m analytically, 0.776 m simulated,
//                            about 0.8 s in the air (the jump's 0.8 s lock);
//   F = 400 (a spring, ×2):  v1 = 7.80 m/s, peak 3.182 m analytically, 3.182 m simulated,
//                            about 1.6 s in the air (the big jump's 1.6 s lock).
struct JumpCase {
    const char* name;
    float force;
};

class JumpTest : public PhysicsTest, public ::testing::WithParamInterface<JumpCase> {};

// One force is applied to a body at rest, and the simulated peak and air time are compared with a
// closed formula. The body must be settled on the floor first, or the height and time would be
// measured from the wrong start.
TEST_P(JumpTest, ForceForOneStepLiftsTheRunnerToTheAnalyticPeak) {
    constexpr float g = 9.81f;
    constexpr float step = 0.02f;
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    auto runner = Object("runner", {0, 0, 0});
    auto capsule = runner->AddComponent<CapsuleCollider>();
    capsule->radius = 0.25f;
    capsule->height = 1.0f;
    capsule->center = {0, 0.5f, 0};  // feet at the object's origin
    auto body = runner->AddComponent<RigidBody>();
    // Ten frames are about 0.17 s, enough for eight steps to find the floor and mark the body as
    // grounded.
    engine().RunFrames(10);
    ASSERT_TRUE(body->Grounded());
    ASSERT_NEAR(runner->GetTransform().Position().y, 0.0f, 1e-4f);

    const float force = GetParam().force;
    // Speed at the end of the push: (200 - 9.81) × 0.02 = 3.80 m/s.
    const float leave = (force - g) * step;
    // The first term is the height gained during the push itself, the second the free rise after
    // it: for 200 N, 0.038 + 0.737 = 0.775 m.
    const float analyticPeak = 0.5f * (force - g) * step * step + leave * leave / (2 * g);
    // Push, rise and fall from the peak: for 200 N, 0.02 + 0.388 + 0.398 = 0.81 s.
    const float analyticAir = step + leave / g + std::sqrt(2 * analyticPeak / g);

    body->ApplyForce({0, force, 0});
    float peak = 0;
    double start = engine().GetClock().Time();
    // Negative means still in the air. If the body never comes down within the 300 frames (5 s),
    // the value stays -1 and the air time check fails.
    double landed = -1;
    for (int frame = 0; frame < 300 && landed < 0; ++frame) {
        engine().RunFrame();
        peak = std::max(peak, runner->GetTransform().Position().y);
        // Just after the force is applied the body can still count as grounded, as a frame need
        // not contain a step. Asking for a peak above 0.1 m first keeps that from being taken for
        // the landing.
        if (peak > 0.1f && body->Grounded()) landed = engine().GetClock().Time() - start;
    }
    // The figures go into the test report, so a drift inside the tolerances can still be seen.
    RecordProperty("analytic_peak", std::to_string(analyticPeak));
    RecordProperty("simulated_peak", std::to_string(peak));
    RecordProperty("air_time", std::to_string(landed));
    EXPECT_NEAR(peak, analyticPeak, 0.005f);
    EXPECT_NEAR(landed, analyticAir, 0.05);  // whole frames and steps
    EXPECT_NEAR(runner->GetTransform().Position().y, 0.0f, 1e-4f) << "lands on the floor again";
}

INSTANTIATE_TEST_SUITE_P(Physics, JumpTest,
                         ::testing::Values(JumpCase{"Jump", 200}, JumpCase{"SpringJump", 400}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FallCase {
    const char* name;
    float dropHeight;
    bool floorBox;  // otherwise the world's ground height
};

class FallTest : public PhysicsTest, public ::testing::WithParamInterface<FallCase> {};

// The ball must end with its centre one radius above the floor, without speed and grounded,
// whether the floor is a box collider or the world's ground height.
TEST_P(FallTest, FallingBodyComesToRestOnTheFloor) {
    const auto& c = GetParam();
    if (c.floorBox) {
        Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    } else {
        world().SetGroundHeight(0.0f);
    }
    auto ball = Ball("ball", {0, c.dropHeight, 0}, 0.5f);
    auto body = ball->AddComponent<RigidBody>();
    // 240 frames are 4 s. The longest fall, 19.5 m from height 20, takes sqrt(2 × 19.5 / 9.81) =
    // 2.0 s, which leaves time to come to rest.
    engine().RunFrames(240);
    EXPECT_NEAR(ball->GetTransform().Position().y, 0.5f, 1e-3f);
    EXPECT_NEAR(body->Velocity().y, 0.0f, 1e-3f);
    EXPECT_TRUE(body->Grounded());
}

INSTANTIATE_TEST_SUITE_P(Physics, FallTest,
                         ::testing::Values(FallCase{"OntoABox", 3, true},
                                           // 19 m/s at impact: 0.38 m per step, less than the floor is thick
                                           FallCase{"FromHighOntoABox", 20, true},
                                           FallCase{"OntoTheGround", 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two bodies start alike and differ in drag, 0 against 2. They are stepped directly, so the number
// of steps is exact and does not depend on frame times.
TEST_F(PhysicsTest, DragSlowsAndGravityCanBeSwitchedOff) {
    auto free = Object("free", {0, 0, 0});
    auto freeBody = free->AddComponent<RigidBody>();
    freeBody->gravity = false;
    freeBody->SetVelocity({1, 0, 0});
    auto dragged = Object("dragged", {0, 0, 0});
    auto draggedBody = dragged->AddComponent<RigidBody>();
    draggedBody->gravity = false;
    draggedBody->drag = 2;
    draggedBody->SetVelocity({1, 0, 0});

    world().Step();
    EXPECT_FLOAT_EQ(draggedBody->Velocity().x, 0.96f) << "1 - drag × 0.02 per step";
    // Starts at 1 because one step has already run: 50 steps of 0.02 s make one second.
    for (int i = 1; i < 50; ++i) world().Step();
    EXPECT_NEAR(free->GetTransform().Position().x, 1.0f, 1e-5f) << "one second at 1 m/s";
    EXPECT_EQ(free->GetTransform().Position().y, 0.0f);
}

TEST_F(PhysicsTest, ForceIsSpentInOneStepAndIgnoredWithoutMass) {
    auto object = Object("body", {0, 0, 0});
    auto body = object->AddComponent<RigidBody>();
    body->gravity = false;
    body->mass = 2;
    body->ApplyForce({100, 0, 0});
    world().Step();
    // The second step is there to show that the force is gone: if it still acted, the speed would
    // be 2 and not 1.
    world().Step();
    EXPECT_FLOAT_EQ(body->Velocity().x, 1.0f) << "100 N × 0.02 s / 2 kg, once";

    // Without mass there is no acceleration to work out, so both calls must leave the speed at 1
    // and put an error naming the body in the log.
    body->mass = 0;
    body->ApplyForce({100, 0, 0});
    body->ApplyImpulse({100, 0, 0});
    world().Step();
    EXPECT_FLOAT_EQ(body->Velocity().x, 1.0f);
    EXPECT_TRUE(log.HasError({"force ignored", "body"}));
    EXPECT_TRUE(log.HasError({"impulse ignored", "body"}));
}

TEST_F(PhysicsTest, TemplatesSetTheBodyAndColliderFields) {
    // The templates below name their components by these type names, so the types are registered
    // before anything is built.
    engine::RegisterPhysicsComponents(engine().GetComponentRegistry());
    std::string error;
    const auto runnerTemplate = engine::Template::Parse(nlohmann::json::parse(R"({
        "name": "runner", "tag": "Role",
        "components": [
            {"type": "RigidBody", "mass": 1.5, "drag": 0.5, "gravity": false, "kinematic": false},
            {"type": "CapsuleCollider", "center": [0, 0.5, 0], "radius": 0.2, "height": 1.2, "direction": 1}
        ]})"),
                                                        "runner", error);
    ASSERT_TRUE(runnerTemplate) << error;
    const auto coinTemplate = engine::Template::Parse(nlohmann::json::parse(R"({
        "name": "coin", "layer": "Coin", "position": [0, 0.5, 0],
        "components": [{"type": "BoxCollider", "size": [0.4, 0.4, 0.1], "trigger": true},
                       {"type": "SphereCollider", "radius": 0.3, "enabled": false}]})"),
                                                      "coin", error);
    ASSERT_TRUE(coinTemplate) << error;

    // Both objects end up around (0, 0.5, 0): the runner through its collider's centre, the coin
    // through its position. That overlap gives the contact checked below.
    auto runner = engine().GetTemplates().Instantiate(*runnerTemplate);
    auto coin = engine().GetTemplates().Instantiate(*coinTemplate);
    auto body = runner->GetComponent<RigidBody>();
    EXPECT_EQ(body->mass, 1.5f);
    EXPECT_EQ(body->drag, 0.5f);
    EXPECT_FALSE(body->gravity);
    auto capsule = runner->GetComponent<CapsuleCollider>();
    EXPECT_EQ(capsule->center, glm::vec3(0, 0.5f, 0));
    EXPECT_EQ(capsule->height, 1.2f);
    EXPECT_TRUE(coin->GetComponent<BoxCollider>()->trigger);
    EXPECT_EQ(coin->GetComponent<SphereCollider>()->radius, 0.3f);

    auto coinLog = coin->AddComponent<ContactLog>();
    engine().RunFrames(3);
    EXPECT_EQ(coinLog->touched, Names{"runner"});
    // The box and the sphere would both lie within this query, so a count of 1 shows that a
    // disabled collider is left out.
    EXPECT_EQ(world().QuerySphere({0, 0.5f, 0}, 0.1f, engine().GetLayers().Mask({"Coin"})).size(), 1u)
        << "the disabled sphere is not in play";
}

// --- stepping ---

TEST_F(PhysicsTest, FramesRunOneStepPerFiftiethOfASecond) {
    world();
    // 60 frames of 1/60 s are one second, and 1 / 0.02 = 50 steps.
    engine().RunFrames(60);
    EXPECT_EQ(world().StepCount(), 50);
}

// Uses a context of its own instead of the fixture's, because the frame time has to be in the
// configuration before the engine is built.
TEST(PhysicsStall, LongFrameRunsAtMostTheCappedStepsAndDropsTheRest) {
    auto config = testing_support::TestConfig();
    // At 0.02 s a step such a frame would ask for 50 steps.
    config.frameTime = 1.0;  // a stall of a whole second
    engine::AppContext context(config);
    auto& world = context.Single<PhysicsWorld>();
    context.GetEngine().RunFrame();
    EXPECT_EQ(world.StepCount(), PhysicsWorld::kMaxStepsPerFrame);
    context.GetEngine().RunFrame();
    EXPECT_EQ(world.StepCount(), 2 * PhysicsWorld::kMaxStepsPerFrame) << "no backlog carried over";
}

// --- contacts ---

TEST_F(PhysicsTest, TriggerBeginsOncePerContactOnBothSides) {
    auto runner = FloatingBall("runner", {0, 0, 0});
    auto runnerLog = runner->AddComponent<ContactLog>();
    auto coin = Box("coin", {5, 0, 0}, {1, 1, 1}, true);
    auto coinLog = coin->AddComponent<ContactLog>();
    // Three frames are 0.05 s and so hold two or three steps, enough for a position set before
    // them to be seen.
    engine().RunFrames(3);
    EXPECT_TRUE(runnerLog->touched.empty());

    runner->GetTransform().SetPosition({5, 0, 0});
    engine().RunFrames(3);
    EXPECT_EQ(runnerLog->touched, Names{"coin"});
    EXPECT_EQ(coinLog->touched, Names{"runner"});

    engine().RunFrames(30);
    EXPECT_EQ(runnerLog->touched.size(), 1u) << "staying inside begins nothing new";

    // The frames after this move matter: a step has to see the pair apart, or the return would be
    // the same contact going on.
    runner->GetTransform().SetPosition({0, 0, 0});
    engine().RunFrames(3);
    runner->GetTransform().SetPosition({5, 0, 0});
    engine().RunFrames(3);
    EXPECT_EQ(runnerLog->touched, (Names{"coin", "coin"}));
    EXPECT_EQ(coinLog->touched, (Names{"runner", "runner"}));
}

// Shapes are kept from step to step: each way a kept shape can go out of date begins the contact.
TEST_F(PhysicsTest, ATriggerThatGrowsOrIsCarriedTowardsABodyBeginsAContact) {
    struct Case {
        const char* change;
        std::function<void(SceneObject& holder, SphereCollider& trigger)> apply;
    };
    // At first the gap is 4 - 0.5 - 0.5 = 3 m. A radius of 4 reaches back to the runner, as does a
    // parent scale of 8, since 0.5 × 8 = 4; the other two cases bring the trigger's centre to the
    // origin.
    const Case cases[] = {
        {"its radius grew", [](SceneObject&, SphereCollider& trigger) { trigger.radius = 4; }},
        {"its centre moved", [](SceneObject&, SphereCollider& trigger) { trigger.center = {-4, 0, 0}; }},
        {"its parent moved", [](SceneObject& holder, SphereCollider&) { holder.GetTransform().SetPosition({0, 0, 0}); }},
        {"its parent grew", [](SceneObject& holder, SphereCollider&) { holder.GetTransform().SetLocalScale({8, 8, 8}); }},
    };
    for (const auto& c : cases) {
        auto runner = FloatingBall("runner", {0, 0, 0});
        auto runnerLog = runner->AddComponent<ContactLog>();
        auto holder = Object("holder", {4, 0, 0});
        auto coin = engine().CreateObject("coin", holder.get());
        auto trigger = coin->AddComponent<SphereCollider>();
        trigger->radius = 0.5f;
        trigger->trigger = true;
        // These frames are not just a check that nothing touches: they make the world take up the
        // old shape, which the change then puts out of date.
        engine().RunFrames(3);
        EXPECT_TRUE(runnerLog->touched.empty()) << c.change;
        c.apply(*holder, *trigger);
        engine().RunFrames(3);
        EXPECT_EQ(runnerLog->touched, Names{"coin"}) << c.change;
        runner->Destroy();
        // The coin is expected to go with its parent. Left behind, it could overlap the next
        // case's runner at the origin and spoil its first check.
        holder->Destroy();
        engine().RunFrame();
    }
}

// The kept shape is worked out again only in part while its object is carried without turning
// or scaling; whatever happened, it and its bounds must be, to the bit, those of a collider of
// the same sizes placed there for the first time.
TEST_F(PhysicsTest, AKeptShapeAndItsBoundsAreThoseOfAFirstPlacementAfterEveryChange) {
    auto holder = Object("holder", {3, 1, -2});
    auto& carrier = holder->GetTransform();
    // All() lists the three in a fixed order, so the same index in two trios means the same kind
    // of collider.
    struct Trio {
        std::shared_ptr<BoxCollider> box;
        std::shared_ptr<SphereCollider> ball;
        std::shared_ptr<CapsuleCollider> capsule;
        std::vector<Collider*> All() const { return {box.get(), ball.get(), capsule.get()}; }
    };
    // New objects hang under the same holder and so take over its present position, turn and scale
    // without any change being replayed.
    auto make = [&] {
        Trio trio{engine().CreateObject("box", holder.get())->AddComponent<BoxCollider>(),
                  engine().CreateObject("ball", holder.get())->AddComponent<SphereCollider>(),
                  engine().CreateObject("capsule", holder.get())->AddComponent<CapsuleCollider>()};
        // Three different edges, so that a mix-up of axes after a turn or a scale shows in the
        // result.
        trio.box->size = {1, 2, 3};
        return trio;
    };
    Trio kept = make();
    struct Change {
        const char* name;
        std::function<void(Trio&)> apply;
    };
    // The order matters, as the changes add up: "carried while turned" moves a holder that still
    // has its turn of 30 degrees. An entry that changes the colliders themselves needs a name
    // beginning with "new", because the loop below picks those out by name.
    const Change changes[] = {
        {"nothing", [](Trio&) {}},
        {"carried", [&](Trio&) { carrier.SetPosition({-7.25f, 1, -2}); }},
        {"carried again", [&](Trio&) { carrier.Translate({0.3f, 0, 0}); }},
        {"turned", [&](Trio&) { carrier.Rotate({0, 1, 0}, 30); }},
        {"carried while turned", [&](Trio&) { carrier.Translate({0.3f, 0.1f, 0}); }},
        {"scaled", [&](Trio&) { carrier.SetLocalScale({2, 1, 0.5f}); }},
        {"carried while scaled", [&](Trio&) { carrier.Translate({-0.6f, 0, 0.2f}); }},
        {"new sizes",
         [](Trio& trio) {
             trio.box->size = {2, 2, 2};
             trio.ball->radius = 0.7f;
             trio.capsule->height = 3;
         }},
        {"new centres", [](Trio& trio) { for (Collider* c : trio.All()) c->center = {0.1f, 0.2f, 0.3f}; }},
        {"carried with them", [&](Trio&) { carrier.Translate({1, 0, 0}); }},
    };
    // Compares bytes, not values: == would call 0.0 and -0.0 equal and so let a difference in the
    // bits pass.
    auto same = [](glm::vec3 a, glm::vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (const auto& change : changes) {
        change.apply(kept);
        Trio first = make();
        // Replays on the fresh trio only the changes made to colliders, up to and including the
        // present one. The others act on the shared holder and would move, turn or scale it a
        // second time, the kept trio with it.
        for (const Change* c = changes; c <= &change; ++c) {
            if (std::string(c->name).starts_with("new")) c->apply(first);
        }
        const auto keptAll = kept.All(), firstAll = first.All();
        for (std::size_t i = 0; i < keptAll.size(); ++i) {
            const engine::WorldShape& shape = keptAll[i]->CurrentShape();
            const engine::WorldShape& placed = firstAll[i]->CurrentShape();
            const std::string what = std::string(change.name) + ": " + keptAll[i]->Object().Name();
            EXPECT_TRUE(same(shape.center, placed.center) && same(shape.a, placed.a) && same(shape.b, placed.b)) << what;
            EXPECT_EQ(std::memcmp(&shape.radius, &placed.radius, sizeof shape.radius), 0) << what;
            EXPECT_EQ(std::memcmp(&shape.axes, &placed.axes, sizeof shape.axes), 0) << what;
            EXPECT_TRUE(same(shape.halfExtents, placed.halfExtents)) << what;
            const engine::Bounds bounds = keptAll[i]->WorldBounds(), placedBounds = firstAll[i]->WorldBounds();
            EXPECT_TRUE(same(bounds.min, placedBounds.min) && same(bounds.max, placedBounds.max)) << what;
        }
        // Only the fresh trio goes; the kept one has to stay for the next change.
        for (Collider* c : first.All()) c->Object().Destroy();
    }
}

// The watcher notes in every update how many contacts the log beside it holds. If contacts came
// after the updates of the same frame, the second entry would still be 0.
TEST_F(PhysicsTest, ContactIsDeliveredBeforeTheFramesUpdates) {
    struct Watcher : engine::Component {
        std::shared_ptr<ContactLog> contacts;
        std::vector<std::size_t> seenInUpdate;
        void OnUpdate() override { seenInUpdate.push_back(contacts->touched.size()); }
    };
    auto runner = FloatingBall("runner", {0, 0, 0});
    auto coin = Box("coin", {0, 0, 0}, {1, 1, 1}, true);
    auto watcher = coin->AddComponent<Watcher>();
    watcher->contacts = coin->AddComponent<ContactLog>();
    // After two frames 2/60 = 0.033 s have passed, which covers one step of 0.02 s, so the contact
    // belongs to the second frame.
    engine().RunFrames(2);  // the first frame has no step: 1/60 s is less than one
    EXPECT_EQ(watcher->seenInUpdate, (std::vector<std::size_t>{0, 1}));
}

// The two triggers fill the same space, but neither has a rigid body, so no hook may be called on
// either side.
TEST_F(PhysicsTest, StaticTriggersHaveNoContactsWithoutABody) {
    auto coin = Box("coin", {0, 0, 0}, {1, 1, 1}, true);
    auto coinLog = coin->AddComponent<ContactLog>();
    auto barrier = Box("barrier", {0, 0, 0}, {1, 1, 1}, true);
    auto barrierLog = barrier->AddComponent<ContactLog>();
    engine().RunFrames(5);
    EXPECT_TRUE(coinLog->touched.empty());
    EXPECT_TRUE(barrierLog->touched.empty());
}

// The two counts are kept apart because a side can be deaf while its collider still takes part in
// the contact.
struct InactiveCase {
    const char* name;
    std::function<void(SceneObject& coin)> before;  // applied before the runner moves in
    std::size_t runnerCalls;
    std::size_t coinCalls;
};

class InactiveTest : public PhysicsTest, public ::testing::WithParamInterface<InactiveCase> {};

TEST_P(InactiveTest, InactiveSidesHaveNoContacts) {
    auto runner = FloatingBall("runner", {0, 0, 0});
    auto runnerLog = runner->AddComponent<ContactLog>();
    auto coin = Box("coin", {5, 0, 0}, {1, 1, 1}, true);
    // Holding the log by shared pointer lets the test read it at the end even where the coin has
    // been destroyed.
    auto coinLog = coin->AddComponent<ContactLog>();
    // Runs while the two are still 5 m apart and before any frame, so no contact can have begun
    // earlier.
    GetParam().before(*coin);
    runner->GetTransform().SetPosition({5, 0, 0});
    engine().RunFrames(3);
    EXPECT_EQ(runnerLog->touched.size(), GetParam().runnerCalls);
    EXPECT_EQ(coinLog->touched.size(), GetParam().coinCalls);
}

// In the first four cases the coin's collider is out of play and nobody hears anything. In the
// last one only the coin's log is disabled: the collider still meets the runner, which hears of it
// once, while the coin hears nothing.
INSTANTIATE_TEST_SUITE_P(
    Physics, InactiveTest,
    ::testing::Values(
        InactiveCase{"InactiveObject", [](SceneObject& coin) { coin.SetActive(false); }, 0, 0},
        InactiveCase{"InactiveParent",
                     [](SceneObject& coin) {
                         // Only the parent is switched off; the coin must drop out through it,
                         // without a SetActive call of its own.
                         auto parent = coin.GetEngine().CreateObject("segment");
                         coin.SetParent(parent.get(), true);
                         parent->SetActive(false);
                     },
                     0, 0},
        InactiveCase{"DisabledCollider",
                     [](SceneObject& coin) { coin.GetComponent<Collider>()->SetEnabled(false); }, 0, 0},
        InactiveCase{"DestroyedObject", [](SceneObject& coin) { coin.Destroy(); }, 0, 0},
        InactiveCase{"DisabledReceiverOnly",
                     [](SceneObject& coin) { coin.GetComponent<ContactLog>()->SetEnabled(false); }, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Neither object moves in this test, so the second contact can come only from the coin leaving
// play and returning.
TEST_F(PhysicsTest, ObjectReactivatedWhileInsideBeginsANewContact) {
    auto runner = FloatingBall("runner", {5, 0, 0});
    auto coin = Box("coin", {5, 0, 0}, {1, 1, 1}, true);
    auto coinLog = coin->AddComponent<ContactLog>();
    engine().RunFrames(3);
    ASSERT_EQ(coinLog->touched.size(), 1u);
    coin->SetActive(false);  // back to its pool
    // Steps have to run while the coin is out of play, so that the old contact ends before the
    // coin comes back.
    engine().RunFrames(3);
    coin->SetActive(true);  // laid on the road again, where the runner stands
    engine().RunFrames(3);
    EXPECT_EQ(coinLog->touched.size(), 2u);
}

struct ReactionCase {
    const char* name;
    ContactLog::Reaction reaction;
};

class ReactionTest : public PhysicsTest, public ::testing::WithParamInterface<ReactionCase> {};

// The runner (the older collider) hears of the first coin first; its hook takes it out of play,
// so neither coin may be called about a runner that is gone.
TEST_P(ReactionTest, HookThatRemovesItsObjectCancelsTheRestOfItsContacts) {
    // Created before the coins, which makes its collider the older one and its hook the first to
    // be called.
    auto runner = FloatingBall("runner", {0, 0, 0});
    auto runnerLog = runner->AddComponent<ContactLog>();
    runnerLog->reaction = GetParam().reaction;
    // Its low side is at x = 4.8 - 0.5 = 4.3, against 4.5 for the second coin.
    auto first = Box("first", {4.8f, 0, 0}, {1, 1, 1}, true);  // found first by the sweep along x
    auto firstLog = first->AddComponent<ContactLog>();
    auto second = Box("second", {5, 0, 0.2f}, {1, 1, 1}, true);
    auto secondLog = second->AddComponent<ContactLog>();
    runner->GetTransform().SetPosition({5, 0, 0});
    engine().RunFrames(3);
    EXPECT_EQ(runnerLog->touched, Names{"first"});
    EXPECT_TRUE(firstLog->touched.empty());
    EXPECT_TRUE(secondLog->touched.empty());
}

INSTANTIATE_TEST_SUITE_P(Physics, ReactionTest,
                         ::testing::Values(ReactionCase{"Hide", ContactLog::Reaction::HideSelf},
                                           ReactionCase{"Destroy", ContactLog::Reaction::DestroySelf}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ThrowingTriggerHookIsLoggedAndTheOtherSideStillHears) {
    auto runner = FloatingBall("runner", {5, 0, 0});
    // The exception must not leave the frame: it ends up in the log with the object's name and its
    // own message, and the coin's hook runs all the same.
    runner->AddComponent<ContactLog>()->reaction = ContactLog::Reaction::Throw;
    auto coin = Box("coin", {5, 0, 0}, {1, 1, 1}, true);
    auto coinLog = coin->AddComponent<ContactLog>();
    engine().RunFrames(3);
    EXPECT_EQ(coinLog->touched, Names{"runner"});
    EXPECT_TRUE(log.HasError({"trigger hook", "runner", "broken hook"}));
}

// Shapes whose bounding boxes overlap but which do not touch, and the same pairs moved closer.
struct ShapeCase {
    const char* name;
    std::function<void(SceneObject&)> runnerShape;
    std::function<void(SceneObject&)> triggerShape;
    glm::vec3 triggerPosition;
    bool touches;
};

// Relies on the collider's default size, 1 along each edge; the distances in the tables below
// count on it.
void UnitBox(SceneObject& o) {
    o.AddComponent<BoxCollider>();
}
// After a turn of 45 degrees about z, the bounding box reaches 0.5 × √2 = 0.707 along x and y,
// though the faces are still 0.5 from the centre. That is how bounds can overlap while the boxes
// do not.
void TiltedUnitBox(SceneObject& o) {
    o.GetTransform().SetEulerAngles({0, 0, 45});
    o.AddComponent<BoxCollider>();
}
// Height and direction keep their defaults: 2 m overall along y, so with radius 0.25 the centres
// of the end spheres are at y = ±0.75.
void StandingCapsule(SceneObject& o) {
    auto c = o.AddComponent<CapsuleCollider>();
    c->radius = 0.25f;
}
// Direction 0 lays the capsule along x, so it reaches 1 m to either side of its centre.
void LyingCapsule(SceneObject& o) {
    auto c = o.AddComponent<CapsuleCollider>();
    c->radius = 0.25f;
    c->direction = 0;
}
// Relies on the default radius of 0.5.
void HalfBall(SceneObject& o) {
    o.AddComponent<SphereCollider>();
}

class ShapeTest : public PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

// The first shape gets a body and the second is made a trigger; the count of trigger calls then
// says whether the exact shapes met, not just their bounds.
TEST_P(ShapeTest, ContactNeedsTheShapesThemselvesToTouch) {
    const auto& c = GetParam();
    auto runner = Object("runner", {0, 0, 0});
    c.runnerShape(*runner);
    runner->AddComponent<RigidBody>()->gravity = false;
    auto item = Object("item", c.triggerPosition);
    c.triggerShape(*item);
    // Asks for the base type, so it works whichever kind of collider the shape function has added.
    item->GetComponent<Collider>()->trigger = true;
    auto itemLog = item->AddComponent<ContactLog>();
    engine().RunFrames(3);
    EXPECT_EQ(itemLog->touched.size(), c.touches ? 1u : 0u);
}

// Crossed capsules touch when their axes come within 0.25 + 0.25 = 0.5. The standing axis ends at
// y = 0.75, so an item at (0, 1.2, 0.4) is sqrt(0.45² + 0.4²) = 0.60 away and misses, while one at
// (0, 1.1, 0.2) is sqrt(0.35² + 0.2²) = 0.40 away and touches.
INSTANTIATE_TEST_SUITE_P(
    Physics, ShapeTest,
    ::testing::Values(
        // The tilted box reaches 0.707 along its diagonal, the upright one 0.707 too: 1.41 in all.
        ShapeCase{"BoxNearTiltedBox", UnitBox, TiltedUnitBox, {1.15f, 1.15f, 0}, false},
        ShapeCase{"BoxTouchingTiltedBox", UnitBox, TiltedUnitBox, {0.8f, 0.8f, 0}, true},
        ShapeCase{"CapsuleNearCrossedCapsule", StandingCapsule, LyingCapsule, {0, 1.2f, 0.4f}, false},
        ShapeCase{"CapsuleTouchingCrossedCapsule", StandingCapsule, LyingCapsule, {0, 1.1f, 0.2f}, true},
        // A box corner at (0.5, 0.5, 0.5) is 0.52 from a ball at 0.8 on each axis.
        ShapeCase{"BallNearBoxCorner", UnitBox, HalfBall, {0.8f, 0.8f, 0.8f}, false},
        ShapeCase{"BallTouchingBoxCorner", UnitBox, HalfBall, {0.75f, 0.75f, 0.75f}, true},
        // The capsule's top sphere (centre y 0.75) against the tilted box's lower left face.
        ShapeCase{"CapsuleEndNearTiltedBox", StandingCapsule, TiltedUnitBox, {0.6f, 1.35f, 0}, false},
        ShapeCase{"CapsuleEndTouchingTiltedBox", StandingCapsule, TiltedUnitBox, {0.45f, 1.2f, 0}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- queries ---

struct SphereQueryCase {
    const char* name;
    float radius;
    std::vector<std::string> layers;  // empty: every layer
    // In the order the objects are created in the test, not by distance: "guai" stands before
    // "ground" although the ground ball is nearer.
    Names expected;
};

class SphereQueryTest : public PhysicsTest, public ::testing::WithParamInterface<SphereQueryCase> {};

// Distance is taken to the nearest surface. From the origin that gives coinNear 1.75, coinFar
// 4.75, guai 1.5, wide 3.7 and ground 0.75; the radii in the table fall between these values.
TEST_P(SphereQueryTest, FindsTheCollidersOnTheMaskWithinTheRadius) {
    Ball("coinNear", {2, 0, 0}, 0.25f, true, "Coin");
    Ball("coinFar", {5, 0, 0}, 0.25f, true, "Coin");
    Box("guai", {0, 0, 2}, {1, 1, 1}, true, "Guai");
    Box("wide", {0, 0, -4.2f}, {2, 1, 1}, true, "Coin");  // centre 4.2 away, near face 3.7 away
    // Its surface is only 0.75 away and its layer matches, so it would turn up in several cases if
    // inactive objects were not left out.
    Ball("pooled", {1, 0, 0}, 0.25f, true, "Coin")->SetActive(false);
    Ball("ground", {0, -1, 0}, 0.25f);

    std::uint32_t mask = PhysicsWorld::kAllLayers;
    if (!GetParam().layers.empty()) {
        // Starting from no layers, one bit is added for each name; without names the mask keeps
        // every layer.
        mask = 0;
        for (const auto& layer : GetParam().layers)
            mask |= engine::Layers::Bit(engine().GetLayers().Index(layer));
    }
    EXPECT_EQ(NamesOf(world().QuerySphere({0, 0, 0}, GetParam().radius, mask)), GetParam().expected);
}

// Radius 3.5 stops short of the wide box and 3.8 reaches it. At 1.6 over all layers, coinNear at
// 1.75 is just out of reach. A negative radius must give an empty result.
INSTANTIATE_TEST_SUITE_P(
    Physics, SphereQueryTest,
    ::testing::Values(SphereQueryCase{"CoinsInReach", 3.5f, {"Coin"}, {"coinNear"}},
                      SphereQueryCase{"NearFaceCountsNotCentre", 3.8f, {"Coin"}, {"coinNear", "wide"}},
                      SphereQueryCase{"TwoLayers", 3.5f, {"Coin", "Guai"}, {"coinNear", "guai"}},
                      SphereQueryCase{"MonstersOnly", 20.0f, {"Guai"}, {"guai"}},
                      SphereQueryCase{"TooSmall", 0.5f, {"Coin", "Guai"}, {}},
                      SphereQueryCase{"EveryLayer", 1.6f, {}, {"guai", "ground"}},
                      SphereQueryCase{"NegativeRadius", -1.0f, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RayCase {
    const char* name;
    std::vector<std::string> layers;  // empty: every layer
    float maxDistance;
    std::string expected;  // empty: no hit
    // Also used as the x of the hit point, as the ray starts at the origin and runs along x.
    // Without a hit it is not read.
    float distance;
};

class RayTest : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {};

// Tag and layer are set apart on purpose: "far" has the tag "Cube" but not the layer, so a mask
// for that layer has to find "middle".
TEST_P(RayTest, HitsTheNearestColliderOnTheMask) {
    Box("far", {15, 0, 0}, {1, 1, 1})->SetTag("Cube");
    Box("middle", {10, 0, 0}, {1, 1, 1}, false, "Cube")->SetTag("Cube");
    // This one is a trigger, and rays are expected to hit it like a solid collider.
    Box("near", {5, 0, 0}, {1, 1, 1}, true, "Marker");
    // Would be the nearest of all, at 1.5, if it were active.
    Box("hidden", {2, 0, 0}, {1, 1, 1})->SetActive(false);
    // Spans y from 2.5 to 3.5, so a ray along the x axis passes below it.
    Box("aside", {7, 3, 0}, {1, 1, 1});

    const auto& c = GetParam();
    std::uint32_t mask = PhysicsWorld::kAllLayers;
    if (!c.layers.empty()) {
        mask = 0;
        for (const auto& layer : c.layers) mask |= engine::Layers::Bit(engine().GetLayers().Index(layer));
    }
    // The direction has length 2, yet the distances are expected in units of the scene: the near
    // face at 4.5 must come out as 4.5 and not 2.25.
    const auto hit = world().CastRay({{0, 0, 0}, {2, 0, 0}}, c.maxDistance, mask);
    if (c.expected.empty()) {
        EXPECT_FALSE(hit);
        // There is no hit to look into, so the checks below are left out.
        return;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->Name(), c.expected);
    EXPECT_EQ(hit->collider->Object().Name(), c.expected);
    EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
    EXPECT_NEAR(hit->point.x, c.distance, 1e-4f);
    // The normal points out of the face that was struck, back towards the start of the ray.
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-5f);
}

// The boxes have near faces at 4.5, 9.5 and 14.5. A limit of 4.4 ends just before the first one,
// so that case has no hit, and a very large limit must not spoil the distance.
INSTANTIATE_TEST_SUITE_P(Physics, RayTest,
                         ::testing::Values(RayCase{"Nearest", {}, 100, "near", 4.5f},
                                           RayCase{
                                               "MaskSkipsNearer", {"Default", "Cube"}, 100, "middle", 9.5f},
                                           RayCase{"DefaultLayerOnly", {"Default"}, 100, "far", 14.5f},
                                           RayCase{"BeyondMaxDistance", {}, 4.4f, "", 0},
                                           RayCase{"EditorReach", {"Cube"}, 2147483648.0f, "middle", 9.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, RayHitCarriesTheTag) {
    Box("cube", {0, 0, 10}, {1, 1, 1})->SetTag("Cube");
    const auto hit = world().CastRay({{0, 0, 0}, {0, 0, 1}}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->tag, "Cube");
}

struct RayShapeCase {
    const char* name;
    std::function<void(SceneObject&)> shape;
    float distance;  // from the origin, along +x, to a shape centred at x = 10
};

class RayShapeTest : public PhysicsTest, public ::testing::WithParamInterface<RayShapeCase> {};

// No layer mask and no body are given: a ray must find a collider that stands alone, with its true
// surface and not its bounding box.
TEST_P(RayShapeTest, RayEntersEachShapeAtItsSurface) {
    auto object = Object("target", {10, 0, 0});
    GetParam().shape(*object);
    const auto hit = world().CastRay({{0, 0, 0}, {1, 0, 0}}, 100);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, GetParam().distance, 1e-4f);
}

// Each distance is 10 less the reach towards the ray: 0.5 for the ball, 0.25 for the side of the
// capsule, 1 for its end.
INSTANTIATE_TEST_SUITE_P(Physics, RayShapeTest,
                         ::testing::Values(RayShapeCase{"Ball", HalfBall, 9.5f},
                                           RayShapeCase{"StandingCapsuleSide", StandingCapsule, 9.75f},
                                           RayShapeCase{"LyingCapsuleEnd", LyingCapsule, 9.0f},
                                           RayShapeCase{"TiltedBoxEdge",
                                                        [](SceneObject& o) {
                                                            // A turn about y points a vertical edge at the ray,
                                                            // and that edge is √0.5 = 0.707 from the centre.
                                                            o.GetTransform().SetEulerAngles({0, 45, 0});
                                                            o.AddComponent<BoxCollider>();
                                                        },
                                                        10.0f - std::sqrt(0.5f)},
                                           RayShapeCase{"ScaledBall",
                                                        [](SceneObject& o) {
                                                            // The scale doubles the radius from 0.5 to 1, so the
                                                            // surface is met at 9.
                                                            o.GetTransform().SetLocalScale({2, 2, 2});
                                                            o.AddComponent<SphereCollider>();
                                                        },
                                                        9.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The origin is the centre of the first box, whose faces are 1 m away. Neither the start inside it
// nor the way out may count as a hit.
TEST_F(PhysicsTest, RayStartingInsideAShapePassesOnToTheNext) {
    Box("around", {0, 0, 0}, {2, 2, 2});
    Ball("ahead", {0, 0, 5}, 0.5f);
    const auto hit = world().CastRay({{0, 0, 0}, {0, 0, 1}}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->Name(), "ahead");
}

// A zero vector cannot be brought to unit length, so the cast is expected to give no hit and an
// entry in the log.
TEST_F(PhysicsTest, RayWithoutDirectionIsLoggedAndHitsNothing) {
    Ball("ball", {0, 0, 0}, 0.5f);
    EXPECT_FALSE(world().CastRay({{0, 0, -5}, {0, 0, 0}}, 100));
    EXPECT_TRUE(log.HasError({"ray cast skipped"}));
}

}  // namespace
