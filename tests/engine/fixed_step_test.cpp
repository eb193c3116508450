// Real frames turned into fixed ticks, and what a frame drawn between two ticks shows.

#include <gmock/gmock.h>

#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/fixed_step.h"
#include "engine_fixture.h"

namespace {

using engine::FixedStep;
using testing_support::EngineTest;

// Frame lengths below are given in ticks where the exact fraction matters.
constexpr double kTick = FixedStep::kTickSeconds;

TEST(FixedStepTest, FramesMakeAsManyTicksAsRealTimeAsksAndTheRestIsTheBlend) {
    struct Case {
        const char* name;
        std::vector<double> frames;
        int ticks;     // over all the frames
        // The part of a tick left over, from 0 up to 1.
        float blend;   // after the last one
    } cases[] = {
        {"one frame of a tick", {kTick}, 1, 0},
        {"30 Hz: two ticks a frame", {1.0 / 30, 1.0 / 30, 1.0 / 30}, 6, 0},
        {"144 Hz: a second of frames is 60 ticks", std::vector<double>(144, 1.0 / 144), 60, 0},
        {"half a tick waits for the next frame", {kTick / 2}, 0, 0.5f},
        {"a stall runs four ticks and drops the rest", {1.0}, 4, 0},
        {"a stall keeps the part of a tick past it", {10.25 * kTick}, 4, 0.25f},
        {"a clock that went back counts as no time", {-1.0, kTick}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each case, so no leftover time carries over from the one before.
        FixedStep step;
        int ticks = 0;
        for (double frame : c.frames) {
            const int now = step.Advance(frame);
            EXPECT_LE(now, FixedStep::kMaxTicksPerFrame);
            ticks += now;
        }
        EXPECT_EQ(ticks, c.ticks);
        EXPECT_NEAR(step.Blend(), c.blend, 1e-4);
    }
}

class BlendTest : public EngineTest {
public:
    /// A tick of the engine; the objects move in it as `move` says.
    void TickMoving(const std::function<void()>& move) {
        // The hook runs `move` inside the tick, after the tick has begun, so the poses from its
        // start remain to blend from. It is removed again so that the next tick does not repeat
        // the move.
        const int hook = engine().AddFrameHook(engine::FramePhase::Ui, move);
        engine().Tick();
        engine().RemoveFrameHook(hook);
    }
    static glm::vec3 DrawnAt(const engine::SceneObject& object, float blend) {
        // The fourth column of the matrix is the translation.
        return glm::vec3(object.GetTransform().BlendedLocalToWorld(blend)[3]);
    }
    std::shared_ptr<engine::SceneObject> parent = engine().CreateObject("parent");
    // Members are initialised in the order they are declared, so `parent` has to stay above
    // `child`.
    std::shared_ptr<engine::SceneObject> child = engine().CreateObject("child", parent.get());
};

TEST_F(BlendTest, AFrameBetweenTwoTicksDrawsBetweenTheirPosesThroughTheParents) {
    child->GetTransform().SetLocalPosition({0, 1, 0});
    // Lets the new objects live through one tick; an object made within a tick has no earlier pose
    // and is not blended.
    engine().Tick();
    // The child goes from (0, 1, 0) to (2, 3, 0) in the world. Halfway, the parent is at x = 1 and
    // the child's own offset is 2 up, which gives (1, 2).
    TickMoving([&] {
        parent->GetTransform().SetLocalPosition({2, 0, 0});
        child->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
        child->GetTransform().SetLocalPosition({0, 3, 0});  // a second change in the tick: still from its start
    });
    const glm::vec3 half = DrawnAt(*child, 0.5f);
    EXPECT_NEAR(half.x, 1, 1e-4);
    EXPECT_NEAR(half.y, 2, 1e-4);
    EXPECT_EQ(DrawnAt(*child, 1), child->GetTransform().Position());
    const glm::mat4 blended = child->GetTransform().BlendedLocalToWorld(0.5f);
    // The first column is the object's x axis in the world, so its angle shows how far the turn
    // has come.
    const glm::vec3 axis = glm::normalize(glm::vec3(blended[0]));
    EXPECT_NEAR(glm::degrees(std::atan2(axis.y, axis.x)), 45, 0.01) << "halfway through the turn";

    // A tick in which nothing moves: the frames after it draw the poses as they stand.
    engine().Tick();
    EXPECT_EQ(DrawnAt(*child, 0.5f), child->GetTransform().Position());
}

TEST_F(BlendTest, WhatJumpsOrIsNewInATickIsDrawnWhereItIs) {
    engine().Tick();
    std::shared_ptr<engine::SceneObject> fresh;
    TickMoving([&] {
        parent->GetTransform().SetPosition({engine::Transform::kSnapDistance * 2, 0, 0});  // a pooled object put in place
        fresh = engine().CreateObject("fresh");
        fresh->GetTransform().SetPosition({1, 1, 1});
    });
    // If the jump were blended, the object would show here at a quarter of the way.
    EXPECT_EQ(DrawnAt(*parent, 0.25f), parent->GetTransform().Position());
    EXPECT_EQ(DrawnAt(*fresh, 0.25f), glm::vec3(1, 1, 1));
}

TEST_F(BlendTest, TicksRunNoDrawingAndADrawingRunsNoTick) {
    int draws = 0;
    float blendSeen = -1;
    engine().AddFrameHook(engine::FramePhase::Draw, [&] {
        ++draws;
        blendSeen = engine().DrawBlend();
    });
    engine::TickedFrames frames(engine());
    // A quarter of a tick draws once and ticks not at all. Two more ticks of time make 2.25: two
    // ticks run, but there is again a single drawing, and the clock has advanced by whole ticks.
    EXPECT_EQ(frames.RunFrame(kTick / 4), 0);
    EXPECT_EQ(engine().GetClock().FrameCount(), 0);
    EXPECT_EQ(draws, 1);
    EXPECT_NEAR(blendSeen, 0.25f, 1e-4);
    EXPECT_EQ(frames.RunFrame(kTick * 2), 2);
    EXPECT_EQ(draws, 2);
    EXPECT_DOUBLE_EQ(engine().GetClock().Time(), 2 * kTick);
    EXPECT_EQ(engine().DrawBlend(), 1) << "outside a drawing, what stands is what is drawn";
}

}  // namespace
