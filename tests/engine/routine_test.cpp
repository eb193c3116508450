/*
 * Tests coroutines hosted by a component: when they resume, how they are stopped and what happens
 * when they fail. A test starts a routine on the fixture's host, where the code up to the first
 * wait runs at once, then steps the engine frame by frame. Steps append frame numbers to a shared
 * list, which shows both order and timing. Frames last 1/60 s, so waits in seconds convert to
 * frame counts.
 */
#include <gmock/gmock.h>

#include "engine_fixture.h"

namespace {

using engine::Component;
using engine::NextFrame;
using engine::Routine;
using engine::RoutineHandle;
using engine::WaitSeconds;
using engine::WaitUntil;
using testing::ElementsAre;
using testing_support::EngineTest;

/// A component that only hosts routines.
class Host : public Component {};

/// Counts how many of its instances are alive: shows that a routine's locals are released.
struct AliveCounter {
    // The counter must outlive the routine. Keep this a plain local, since an implicit copy would
    // count down without having counted up.
    explicit AliveCounter(int& count) : count_(count) { ++count_; }
    ~AliveCounter() { --count_; }
    int& count_;
};

// Members are public because the routines reach them through a RoutineTest pointer, which
// protected access would not allow from the derived test classes.
class RoutineTest : public EngineTest {
public:
    std::shared_ptr<engine::SceneObject> object = engine().CreateObject("host");
    std::shared_ptr<Host> host = object->AddComponent<Host>();
    std::vector<std::int64_t> frames;  // the frame in which each step ran

    std::int64_t Frame() { return engine().GetClock().FrameCount(); }
};

TEST_F(RoutineTest, AZeroWaitResumesOnALaterFrameNeverInsideTheCall) {
    // The fixture comes in as a parameter, not a capture: parameters are copied into the
    // coroutine, while captures stay in the lambda object, which would have to outlive every
    // suspension.
    auto routine = [](RoutineTest* t) -> Routine {
        t->frames.push_back(t->Frame());
        co_await WaitSeconds{0};
        t->frames.push_back(t->Frame());
    };
    host->StartRoutine(routine(this));
    EXPECT_THAT(frames, ElementsAre(0));  // the first part ran inside StartRoutine
    engine().RunFrame();
    EXPECT_THAT(frames, ElementsAre(0, 1));
}

TEST_F(RoutineTest, WaitsInSecondsFramesAndConditions) {
    bool ready = false;
    auto routine = [](RoutineTest* t, bool* ready) -> Routine {
        co_await WaitSeconds{0.5};
        t->frames.push_back(t->Frame());
        co_await NextFrame{};
        t->frames.push_back(t->Frame());
        co_await WaitUntil{[ready] { return *ready; }};
        t->frames.push_back(t->Frame());
    };
    auto handle = host->StartRoutine(routine(this, &ready));
    engine().RunFrames(40);
    // Half a second of 1/60 s frames ends in frame 30.
    EXPECT_THAT(frames, ElementsAre(30, 31));
    // Frame 40 has passed, so the condition is next seen true in frame 41, where the routine also
    // ends.
    ready = true;
    engine().RunFrame();
    EXPECT_THAT(frames, ElementsAre(30, 31, 41));
    EXPECT_FALSE(engine().GetRoutines().IsRunning(handle));
}

TEST_F(RoutineTest, StoppedRoutinesNeverResumeAndReleaseTheirLocals) {
    int alive = 0;
    auto routine = [](RoutineTest* t, int* alive) -> Routine {
        AliveCounter guard(*alive);
        for (;;) {
            co_await NextFrame{};
            t->frames.push_back(t->Frame());
        }
    };
    struct Case {
        const char* how;
        std::function<void(RoutineTest&, RoutineHandle)> stop;
    };
    const Case cases[] = {
        {"by handle", [](RoutineTest& t, RoutineHandle h) { t.host->StopRoutine(h); }},
        {"by its component", [](RoutineTest& t, RoutineHandle) { t.host->StopAllRoutines(); }},
        {"by deactivating its object", [](RoutineTest& t, RoutineHandle) { t.object->SetActive(false); }},
        {"by deactivating a parent",
         [](RoutineTest& t, RoutineHandle) {
             auto parent = t.engine().CreateObject("parent");
             t.object->SetParent(parent.get());
             parent->SetActive(false);
         }},
        {"by destroying its component", [](RoutineTest& t, RoutineHandle) { t.host->Destroy(); }},
        {"by destroying its object", [](RoutineTest& t, RoutineHandle) { t.object->Destroy(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Some cases destroy the object, so each gets a fresh one. The frame count runs on between
        // cases, hence only the number of steps is compared.
        object = engine().CreateObject("host");
        host = object->AddComponent<Host>();
        frames.clear();
        auto handle = host->StartRoutine(routine(this, &alive));
        engine().RunFrames(2);
        EXPECT_EQ(frames.size(), 2u);
        c.stop(*this, handle);
        engine().RunFrames(3);
        EXPECT_EQ(frames.size(), 2u);
        EXPECT_EQ(alive, 0);
        EXPECT_FALSE(engine().GetRoutines().IsRunning(handle));
        // Undoing a deactivation must not revive the routine. After Destroy, the shared pointer
        // still keeps the object alive for this call.
        object->SetActive(true);
        engine().RunFrames(2);
        EXPECT_EQ(frames.size(), 2u) << "a stopped routine came back";
    }
}

TEST_F(RoutineTest, ARoutineCanStopItselfAndStartAnother) {
    RoutineHandle self;
    auto second = [](RoutineTest* t) -> Routine {
        t->frames.push_back(100 + t->Frame());
        co_return;
    };
    auto first = [second](RoutineTest* t, RoutineHandle* self) -> Routine {
        // Needed before self is read: the first part runs inside StartRoutine, and self is
        // assigned only after that call returns.
        co_await NextFrame{};
        t->host->StartRoutine(second(t));
        t->host->StopRoutine(*self);
        co_await NextFrame{};
        t->frames.push_back(t->Frame());  // never reached
    };
    self = host->StartRoutine(first(this, &self));
    engine().RunFrames(3);
    // 100 plus frame 1: second ran to its end inside the nested StartRoutine, and first never got
    // past its next wait.
    EXPECT_THAT(frames, ElementsAre(101));
    EXPECT_EQ(engine().GetRoutines().RunningCount(), 0u);
}

TEST_F(RoutineTest, AwaitingANestedRoutineRunsItToItsEndFirst) {
    auto inner = [](RoutineTest* t) -> Routine {
        co_await WaitSeconds{0.1};
        t->frames.push_back(t->Frame());
    };
    auto outer = [inner](RoutineTest* t) -> Routine {
        co_await inner(t);
        t->frames.push_back(-t->Frame());
    };
    host->StartRoutine(outer(this));
    engine().RunFrames(10);
    // 0.1 s is six frames, and outer goes on in the same frame in which inner ends; the minus sign
    // marks its entry.
    EXPECT_THAT(frames, ElementsAre(6, -6));
}

TEST_F(RoutineTest, AFailingRoutineIsLoggedAndEnds) {
    auto failing = [](RoutineTest*) -> Routine {
        // Moves the throw out of StartRoutine into a later frame, so the exception arises while
        // the engine is running frames.
        co_await NextFrame{};
        throw std::runtime_error("broken step");
    };
    auto handle = host->StartRoutine(failing(this));
    engine().RunFrames(2);
    EXPECT_FALSE(engine().GetRoutines().IsRunning(handle));
    EXPECT_TRUE(log.HasError({"routine failed", "broken step"}));
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefusedAndLogged) {
    object->SetActive(false);
    auto routine = [](RoutineTest* t) -> Routine {
        t->frames.push_back(t->Frame());
        co_return;
    };
    EXPECT_FALSE(host->StartRoutine(routine(this)).Valid());
    EXPECT_TRUE(frames.empty());
    EXPECT_TRUE(log.HasError({"routine not started", "host"}));
}

}  // namespace
