/*
 * Drives an animator through simulated frames and checks when its events call component methods,
 * which transitions it takes and how it answers bad input. The fixture writes a controller into a
 * temporary asset folder, registers the component types with the methods events may name, and puts
 * an animator and an event target on one object. Tests then play states or set parameters, run
 * frames, and read the target's recorded calls, the current state and the error log. The expected
 * numbers rest on 60 frames per second, so 30 frames are 0.5 s.
 */
#include <gmock/gmock.h>

#include "engine/animator.h"
#include "engine_fixture.h"
#include "temp_dir.h"

namespace {

using engine::Animator;
using testing::ElementsAre;
using testing_support::EngineTest;
using testing_support::TempDir;

/// An animation-event target: notes the game time of every call.
class EventTarget : public engine::Component {
public:
    std::vector<std::pair<std::string, double>> calls;
    void OnHit() { calls.emplace_back("OnHit", GetEngine().GetClock().Time()); }
    void Say(const std::string& arg) { calls.emplace_back("Say " + arg, GetEngine().GetClock().Time()); }
    void ToDie() { Object().GetComponent<Animator>()->Play("die"); }
};

/// Plays a state in its creation hook, before the animator's own: the controller must already be there.
class EarlyPlayer : public engine::Component {
public:
    std::string seen;

protected:
    // The state is read back at once, inside the hook, so the test sees whether Play took effect
    // here and not in some later frame.
    void OnCreate() override {
        auto animator = Object().GetComponent<Animator>();
        animator->Play("run");
        seen = animator->CurrentState();
    }
};

// f_Idle and run leave "loop" out and so repeat. The events of run are listed out of time order,
// yet Say at 0.0 is expected before OnHit at 0.5. A transition without "from" applies in whatever
// state is current. The event of jump may sit at 0.5, its very end, because that state does not
// loop.
constexpr const char* kRole = R"({
    "parameters": {"isRun": false, "fail": 0},
    "default": "f_Idle",
    "states": [
        {"name": "f_Idle", "length": 1.0},
        {"name": "run", "length": 1.0, "events": [
            {"time": 0.5, "method": "OnHit"}, {"time": 0.0, "method": "Say", "arg": "step"}]},
        {"name": "jump", "length": 0.5, "loop": false, "events": [{"time": 0.5, "method": "OnHit"}]},
        {"name": "die", "length": 1.0, "loop": false}
    ],
    "transitions": [
        {"from": "f_Idle", "to": "run", "when": {"isRun": true}},
        {"from": "jump", "to": "run", "atEnd": true},
        {"to": "die", "when": {"fail": 1}}
    ]
})";

class AnimatorTest : public EngineTest {
protected:
    TempDir assets;
    std::shared_ptr<engine::SceneObject> model;
    std::shared_ptr<Animator> animator;
    std::shared_ptr<EventTarget> target;

    void SetUp() override {
        engine().GetResources().SetRoots({assets.Path()});
        assets.Write("Anim/role.json", kRole);
        auto& registry = engine().GetComponentRegistry();
        Animator::Register(registry);
        registry.Register<EventTarget>("EventTarget")
            .Method("OnHit", &EventTarget::OnHit)
            .Method("Say", &EventTarget::Say)
            .Method("ToDie", &EventTarget::ToDie);
        registry.Register<EarlyPlayer>("EarlyPlayer");
        model = engine().CreateObject("M1001S1");
        animator = model->AddComponent<Animator>();
        // Set after the component is added but before a state is played or queried; the first
        // query then gives f_Idle without a frame having run.
        animator->controller = "Anim/role";
        target = model->AddComponent<EventTarget>();
    }

    std::vector<std::string> CallNames() const {
        std::vector<std::string> names;
        for (const auto& [name, time] : target->calls) names.push_back(name);
        return names;
    }
};

TEST_F(AnimatorTest, EventsCallTheirMethodAtTheirTimeOncePerLoopAtThePlaybackSpeed) {
    animator->Play("run");
    engine().RunFrames(150);  // 2.5 s

    EXPECT_THAT(CallNames(), ElementsAre("Say step", "OnHit", "Say step", "OnHit", "Say step", "OnHit"));
    const double expected[] = {0, 0.5, 1, 1.5, 2, 2.5};
    // A call may come up to two frames late but not early: for the event at 0.5 the accepted range
    // is 0.5 to about 0.533.
    for (std::size_t i = 0; i < target->calls.size(); ++i) {
        EXPECT_NEAR(target->calls[i].second, expected[i] + 1.0 / 60, 1.0 / 60 + 1e-9) << i;
    }

    target->calls.clear();
    animator->SetSpeed(2);
    // State time goes from 2.5 to 4.5 and passes events at 3, 3.5, 4 and 4.5; the one at 2.5 has
    // already fired and must not fire again.
    engine().RunFrames(60);  // 1 s at double speed: two loops
    EXPECT_EQ(CallNames().size(), 4u);
    target->calls.clear();
    animator->SetSpeed(-1);  // paused, not backwards
    engine().RunFrames(60);
    EXPECT_TRUE(target->calls.empty());
}

TEST_F(AnimatorTest, AStateShorterThanAFrameStillFiresEachEventOncePerLoop) {
    animator->Play("run");
    animator->SetSpeed(114);  // 1.9 loops in one frame
    // 114 / 60 = 1.9, so this one frame covers 0 to 1.9 of a state one second long and meets
    // events at 0, 0.5, 1 and 1.5.
    engine().RunFrame();
    EXPECT_THAT(CallNames(), ElementsAre("Say step", "OnHit", "Say step", "OnHit"));
}

TEST_F(AnimatorTest, ANonLoopingStateFiresItsEndEventOnceThenLeavesByItsEndTransition) {
    animator->Play("jump");
    engine().RunFrames(30);  // exactly its length
    EXPECT_THAT(CallNames(), ElementsAre("OnHit"));
    EXPECT_EQ(animator->CurrentState(), "jump");
    // The end transition waits for the frame after the end is reached, so the end event still
    // fires while jump is current.
    engine().RunFrame();
    EXPECT_EQ(animator->CurrentState(), "run");
}

TEST_F(AnimatorTest, ParametersDriveTransitionsFromTheirStateOrFromAnyState) {
    EXPECT_EQ(animator->CurrentState(), "f_Idle");
    engine().RunFrames(5);
    EXPECT_EQ(animator->CurrentState(), "f_Idle");
    animator->SetBool("isRun", true);
    EXPECT_TRUE(animator->GetBool("isRun"));
    engine().RunFrame();
    EXPECT_EQ(animator->CurrentState(), "run");

    // The condition asks for equality with 1, so 2 leaves run in place.
    animator->SetInteger("fail", 2);
    engine().RunFrame();
    EXPECT_EQ(animator->CurrentState(), "run");
    animator->SetInteger("fail", 1);
    engine().RunFrames(3);
    EXPECT_EQ(animator->CurrentState(), "die");
    // The first of the three frames both enters die and advances it, and fail stays 1 throughout.
    // Entering die anew each frame would leave the time at 1/60.
    EXPECT_NEAR(animator->StateTime(), 3.0 / 60, 1e-6) << "an any-state transition does not restart its target";
}

TEST_F(AnimatorTest, UnknownParametersStatesAndEventMethodsAreLoggedOncePerName) {
    animator->SetBool("isJump", true);
    animator->SetBool("isJump", false);
    EXPECT_FALSE(animator->GetBool("isJump"));
    animator->SetInteger("isRun", 3);  // a bool, not an int
    EXPECT_FALSE(animator->GetBool("isRun"));
    animator->Play("fly");
    animator->Play("fly");
    EXPECT_EQ(animator->CurrentState(), "f_Idle");
    // One error each for isJump, isRun and fly; the repeated uses of isJump and fly add none.
    EXPECT_EQ(log.ErrorCount(), 3u);
    EXPECT_TRUE(log.HasError({"isJump", "M1001S1"}));
    EXPECT_TRUE(log.HasError({"isRun", "not an int"}));
    EXPECT_TRUE(log.HasError({"fly"}));

    target->SetEnabled(false);  // nobody left to take OnHit
    animator->Play("run");
    // About 2.17 s of run: Say at 0, 1 and 2 and OnHit at 0.5 and 1.5 make five calls nobody
    // takes, but only two new errors, one per method name.
    engine().RunFrames(130);
    EXPECT_EQ(log.ErrorCount(), 5u);
    EXPECT_TRUE(log.HasError({"OnHit", "no active component"}));
    EXPECT_TRUE(log.HasError({"'Say'", "no active component"}));
}

TEST_F(AnimatorTest, AnEventThatChangesStateStopsTheOldStatesEvents) {
    // Without a "default" the first state, a, is the one that starts. Both its events share the
    // time 0.1 and fire in listed order, so ToDie has switched to die before the turn of OnHit
    // comes.
    assets.Write("Anim/short.json", R"({"states": [
        {"name": "a", "events": [{"time": 0.1, "method": "ToDie"}, {"time": 0.1, "method": "OnHit"}]},
        {"name": "die"}]})");
    auto second = engine().CreateObject("other");
    auto other = second->AddComponent<Animator>();
    other->controller = "Anim/short";
    second->AddComponent<EventTarget>();
    engine().RunFrames(10);
    EXPECT_EQ(other->CurrentState(), "die");
    EXPECT_TRUE(second->GetComponent<EventTarget>()->calls.empty());
}

TEST_F(AnimatorTest, TemplatesNameAControllerThatIsThereForTheFirstCreationHook) {
    assets.Write("Game/Role/M1001S1.json", R"({"components": [
        {"type": "EarlyPlayer"}, {"type": "Animator", "controller": "Anim/role"}]})");
    auto instance = engine().GetTemplates().Instantiate("Game/Role/M1001S1");
    ASSERT_TRUE(instance);
    EXPECT_EQ(instance->GetComponent<EarlyPlayer>()->seen, "run");
    EXPECT_EQ(log.ErrorCount(), 0u);
}

TEST_F(AnimatorTest, ABrokenControllerIsLoggedOnceAndTheAnimatorStaysInert) {
    struct Case {
        const char* json;
        const char* errorPart;
    };
    // A misspelled key counts as an error, not as something to skip. The event at time 1 is
    // refused because a looping state's events must lie before its length, here also 1.
    const Case cases[] = {
        {R"({"states": []})", "/states"},
        {R"({"states": [{"name": "a", "lenght": 1}]})", "/states/0/lenght"},
        {R"({"states": [{"name": "a", "length": 0}]})", "above 0"},
        {R"({"states": [{"name": "a", "length": 1, "events": [{"time": 1, "method": "X"}]}]})", "outside"},
        {R"({"states": [{"name": "a"}, {"name": "a"}]})", "repeats"},
        {R"({"states": [{"name": "a"}], "default": "b"})", "/default"},
        {R"({"states": [{"name": "a"}], "transitions": [{"to": "b"}]})", "/transitions/0/to"},
        {R"({"parameters": {"n": 0}, "states": [{"name": "a"}], "transitions": [{"to": "a", "when": {"n": true}}]})",
         "/when/n"},
        {R"({"parameters": {"speed": 1.5}, "states": [{"name": "a"}]})", "/parameters/speed"},
        {R"({"states": [{"name": 3}]})", "malformed"},
        {"{not json", "not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        log.Clear();
        // Every case overwrites the same file, so a fresh animator has to see the new text to
        // report this case's error.
        assets.Write("Anim/broken.json", c.json);
        auto object = engine().CreateObject("broken");
        auto broken = object->AddComponent<Animator>();
        broken->controller = "Anim/broken";
        broken->Play("a");
        // No case declares this parameter, which on a working controller would log an error of its
        // own; the count of one below shows that a broken controller stays quiet after its first
        // report.
        broken->SetBool("a", true);
        engine().RunFrame();
        EXPECT_EQ(broken->CurrentState(), "");
        EXPECT_EQ(log.ErrorCount(), 1u);
        EXPECT_TRUE(log.HasError({"Anim/broken", c.errorPart}));
        object->Destroy();
    }
}

}  // namespace
