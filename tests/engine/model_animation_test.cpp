/*
 * Plays a model's clips through an Animator and checks the resulting node poses, event times and
 * fades. The fixture writes a controller and a template, instantiates the template, and then steps
 * the engine by frames of 1/60 s, so a frame count stands for a stretch of clip time. Poses are
 * read back from the model's node objects, and events from a component that notes when it was
 * called. A last test does without the fixture to show that clips still give state lengths when
 * nothing is posed.
 */
#include <gmock/gmock.h>

#include "engine/animator.h"
#include "engine/model_instance.h"
#include "engine/model_library.h"
#include "engine_fixture.h"
#include "temp_dir.h"

namespace {

using engine::Animator;
using testing_support::EngineTest;
using testing_support::TempDir;

// The figure's "run" clip turns Chest about x 0 -> 90 -> 0 degrees over 1 s; "jump" only lifts Hips.
constexpr const char* kController = R"({
    "parameters": {"isJump": false},
    "default": "run",
    "states": [
        {"name": "run", "clip": "run", "events": [{"time": 0.5, "method": "OnStep"}]},
        {"name": "jump", "clip": "jump", "loop": false},
        {"name": "wave", "clip": "wave"}
    ],
    "transitions": [
        {"from": "run", "to": "jump", "when": {"isJump": true}, "fade": 0.2},
        {"from": "jump", "to": "run", "when": {"isJump": false}}
    ]
})";

// Stands in for a game component that receives clip events: the controller names the method
// "OnStep", and each call notes the game time.
class StepCounter : public engine::Component {
public:
    std::vector<double> times;
    void OnStep() { times.push_back(GetEngine().GetClock().Time()); }
};

class ModelAnimationTest : public EngineTest {
protected:
    TempDir assets;
    std::shared_ptr<engine::SceneObject> runner;
    std::shared_ptr<Animator> animator;
    std::shared_ptr<StepCounter> steps;

    // The order matters: roots, model detail, the StepCounter type and the controller file must be
    // there before Instantiate, which reads the template that uses them. Full detail is needed
    // because an outline model has no animation keys to pose from.
    void SetUp() override {
        engine().GetResources().SetRoots({assets.Path(), PARKOUR_ASSETS_DIR});
        context().Single<engine::ModelLibrary>().SetDetail(engine::ModelDetail::Full);
        engine().GetComponentRegistry().Register<StepCounter>("StepCounter").Method("OnStep", &StepCounter::OnStep);
        assets.Write("Anim/figure.json", kController);
        assets.Write("Game/Runner.json", R"({"model": "Game/Models/test_figure", "components": [
            {"type": "Animator", "controller": "Anim/figure"}, {"type": "StepCounter"}]})");
        runner = engine().GetTemplates().Instantiate("Game/Runner");
        animator = runner->GetComponent<Animator>();
        steps = runner->GetComponent<StepCounter>();
    }
    // Reads the angle from the quaternion's w, which is cos(angle / 2): at 90 degrees w is 0.707,
    // its arc cosine 45 degrees, doubled 90. abs is there because q and -q are the same rotation,
    // min because rounding may push w just above 1, where acos gives NaN. The axis and sign of the
    // turn are lost.
    float ChestDegrees() {
        const glm::quat q = runner->GetComponent<engine::ModelInstance>()->FindNode("Chest")->GetTransform().LocalRotation();
        return glm::degrees(2.0f * std::acos(std::min(std::abs(q.w), 1.0f)));
    }
    float HipsLift() {
        return runner->GetComponent<engine::ModelInstance>()->FindNode("Hips")->GetTransform().LocalPosition().y;
    }
};

TEST_F(ModelAnimationTest, AStateWithAClipPosesTheNodesLastsAsLongAsTheClipAndFiresItsEventsAtClipTimes) {
    EXPECT_DOUBLE_EQ(animator->StateLength(), 1.0);
    engine().RunFrames(15);  // 0.25 s
    EXPECT_NEAR(ChestDegrees(), 45.0f, 0.5f);
    engine().RunFrames(15);
    EXPECT_NEAR(ChestDegrees(), 90.0f, 0.5f);
    animator->SetSpeed(0.5f);  // as the run sets it: half as fast
    // The clip goes from 0.5 s to 0.75 s, half-way back from 90 degrees to 0.
    engine().RunFrames(30);    // 0.25 s of clip
    EXPECT_NEAR(ChestDegrees(), 45.0f, 0.5f);
    animator->SetSpeed(1.0f);
    // Game time runs from 1 s to 2 s here. The clip reaches its end at 1.25 s, starts over, and
    // passes the event at 0.5 s of clip when game time is 1.75 s.
    engine().RunFrames(60);  // from 0.75 s of the clip through the loop's end to 0.75 s again
    ASSERT_EQ(steps->times.size(), 2u) << "once a loop, at 0.5 s of the clip";
    EXPECT_NEAR(steps->times[0], 0.5, 1.0 / 60 + 1e-9);
    EXPECT_NEAR(steps->times[1], 1.75, 1.0 / 60 + 1e-9) << "0.75 s of clip after the slow part ended at 1 s";
}

TEST_F(ModelAnimationTest, ATransitionWithAFadeBlendsTheOldPoseIntoTheNewOverItsFadeTime) {
    engine().RunFrames(30);  // run at 0.5 s: Chest at 90 degrees, Hips 0.2 up
    animator->SetBool("isJump", true);
    // The fade starts in the frame that changes state and runs 0.2 s of game time: 12 frames.
    for (const auto& [frames, weight] : {std::pair{1, 1.0f / 12}, {5, 0.5f}, {6, 1.0f}, {10, 1.0f}}) {
        // The frame counts add up: after 1, 6, 12 and 22 frames the weight is 1/12, 6/12, 1 and
        // still 1.
        engine().RunFrames(frames);
        EXPECT_EQ(animator->CurrentState(), "jump");
        EXPECT_NEAR(animator->FadeWeight(), weight, 1e-4);
    }
    EXPECT_NEAR(ChestDegrees(), 0.0f, 0.5f) << "the jump leaves Chest at rest once the fade is over";

    // Half-way through a fade the pose is half the old one's: the run clip has meanwhile moved
    // on from 90 degrees, the jump holds Chest at rest.
    animator->SetBool("isJump", false);
    engine().RunFrames(1);
    animator->Play("run");
    // Play has put run back to its start, so 30 frames bring it to 0.5 s and 90 degrees. Six more
    // take it to 0.6 s, 90 * (1 - 0.1 / 0.5) = 72 degrees, and half of that is the 36 expected
    // below.
    engine().RunFrames(30);
    animator->SetBool("isJump", true);
    engine().RunFrames(6);  // 0.1 s into a 0.2 s fade; run would be at 0.6 s: 72 degrees
    EXPECT_NEAR(animator->FadeWeight(), 0.5f, 1e-4);
    EXPECT_NEAR(ChestDegrees(), 36.0f, 1.0f);
}

TEST_F(ModelAnimationTest, APoseRateSpeedsOneStatesPoseButNotItsTimeOrEvents) {
    animator->SetPoseRate("run", 2);
    engine().RunFrames(15);  // 0.25 s of state time, 0.5 s of pose
    EXPECT_NEAR(animator->StateTime(), 0.25, 1e-6);
    EXPECT_NEAR(ChestDegrees(), 90.0f, 0.5f);
    engine().RunFrames(15);
    EXPECT_EQ(steps->times.size(), 1u) << "the event at 0.5 s of state time, as without a rate";
    animator->SetBool("isJump", true);
    engine().RunFrames(30);
    EXPECT_NEAR(animator->PoseTime(), animator->StateTime(), 1e-6) << "another state keeps its pose at its time";
}

TEST_F(ModelAnimationTest, AClipTheModelLacksIsLoggedOnceAndThatStatePosesNothing) {
    engine().RunFrames(10);
    const float before = ChestDegrees();
    // The controller has a state "wave", but the figure has no clip of that name. The state is
    // entered all the same, Chest stays where run left it, and 30 frames in the state add one
    // error line, not 30.
    animator->Play("wave");
    engine().RunFrames(30);
    EXPECT_EQ(animator->CurrentState(), "wave");
    EXPECT_FLOAT_EQ(ChestDegrees(), before);
    EXPECT_EQ(log.ErrorCount(), 1u);
    EXPECT_TRUE(log.HasError({"Game/Models/test_figure", "no clip 'wave'"}));
}

TEST(ModelAnimationHeadlessTest, WithoutAWindowClipsGiveStateLengthsButPoseNothing) {
    // Builds its own context instead of taking EngineTest's, so it also has to shut the engine
    // down itself at the end.
    engine::AppContext context(testing_support::TestConfig());
    TempDir assets;
    context.GetEngine().GetResources().SetRoots({assets.Path(), PARKOUR_ASSETS_DIR});
    assets.Write("Anim/figure.json", kController);
    assets.Write("Game/Runner.json", R"({"model": "Game/Models/test_figure", "components": [
        {"type": "Animator", "controller": "Anim/figure"}]})");
    auto runner = context.GetEngine().GetTemplates().Instantiate("Game/Runner");
    auto animator = runner->GetComponent<Animator>();
    animator->Play("jump");
    EXPECT_DOUBLE_EQ(animator->StateLength(), 0.5);
    // 20 frames are 0.33 s, past the key at 0.25 s where jump lifts Hips to 0.5; a height of 0
    // therefore shows that no pose was applied.
    context.GetEngine().RunFrames(20);
    auto hips = runner->GetComponent<engine::ModelInstance>()->FindNode("Hips");
    EXPECT_FLOAT_EQ(hips->GetTransform().LocalPosition().y, 0.0f);
    context.GetEngine().Shutdown();
}

}  // namespace
