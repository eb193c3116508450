/*
 * Drives tweens, timers, the typing effect and button feedback by running a test engine a fixed
 * number of frames and comparing the state with values worked out by hand. A frame lasts 1/60 s,
 * so 0.1 s is 6 frames and a second is 60. The fixtures fetch the shared tween and timer services
 * from the engine's context, and nothing timed advances until frames are run. Timer callbacks
 * record the frame number they ran on, which turns timing into lists that can be compared exactly.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "engine/component.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "ui/button.h"
#include "ui/timers.h"
#include "ui/tweens.h"
#include "ui/typing_effect.h"
#include "ui/ui_root.h"
#include "ui/widgets.h"
#include "ui_fixture.h"

namespace {

using testing::ElementsAre;
using testing_support::EngineTest;
using ui::Ease;

class TweenTest : public EngineTest {
public:
    ui::Tweens& tweens() { return context().Single<ui::Tweens>(); }
    std::shared_ptr<ui::UiObject> object = std::make_shared<ui::UiObject>();
};

// The fade ends with the first scale tween, at frame 6. The settling tween starts only inside that
// tween's completion callback and needs 3 more frames, so it is done at frame 9.
TEST_F(TweenTest, OpenAnimationReachesItsOvershootInATenthThenSettles) {
    // 0.9 -> 1.08 with alpha 0 -> 1 in 0.1 s, then -> 1 in 0.05 s, quadratic ease-in.
    object->SetScale({0.9f, 0.9f});
    object->SetAlpha(0);
    bool settled = false;
    // Both callbacks capture by reference, which holds because they run inside RunFrames while
    // this test's locals are still alive.
    tweens().TweenScale(*object, {1.08f, 1.08f}, 0.1f).SetEase(Ease::QuadIn).OnComplete([&] {
        tweens().TweenScale(*object, {1, 1}, 0.05f).SetEase(Ease::QuadIn).OnComplete([&] { settled = true; });
    });
    tweens().TweenFade(*object, 1, 0.1f).SetEase(Ease::QuadIn);

    engine().RunFrames(3);  // half way in time: a quarter of the way with ease-in
    EXPECT_NEAR(object->Scale().x, 0.9f + 0.18f * 0.25f, 1e-4);
    EXPECT_NEAR(object->Alpha(), 0.25f, 1e-4);
    engine().RunFrames(3);
    // Exactly 1.08 at frame 6 also shows that the tween started by the callback has not moved the
    // object in the same frame.
    EXPECT_FLOAT_EQ(object->Scale().x, 1.08f);
    EXPECT_FLOAT_EQ(object->Alpha(), 1);
    EXPECT_FALSE(settled);
    engine().RunFrames(3);
    EXPECT_TRUE(settled);
    EXPECT_FLOAT_EQ(object->Scale().y, 1);
}

TEST_F(TweenTest, EaseOutIsFastFirstAndADisposedObjectEndsItsTweenQuietly) {
    // At half time ease-in gives 0.5 * 0.5 = 0.25, and ease-out mirrors it as 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(ui::ApplyEase(Ease::QuadOut, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(ui::ApplyEase(Ease::QuadIn, 0.5f), 0.25f);
    bool completed = false;
    tweens().TweenFade(*object, 0, 0.1f).OnComplete([&] { completed = true; });
    EXPECT_TRUE(tweens().IsTweening(*object));
    // The fixture still holds the object, so it is the disposal and not the end of its lifetime
    // that must stop the tween. Ten frames go well past the 6 it would have needed.
    object->Dispose();
    engine().RunFrames(10);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(tweens().IsTweening(*object));
}

/// A shared-owned owner of timer callbacks, as components and views are.
struct Counter : std::enable_shared_from_this<Counter> {
    // Tick stores the frame as it is and Tock stores it negated, so one list keeps both the order
    // of the calls and which method made them.
    std::vector<std::int64_t> frames;
    engine::Engine* engine = nullptr;
    void Tick() { frames.push_back(engine->GetClock().FrameCount()); }
    void Tock() { frames.push_back(-engine->GetClock().FrameCount()); }
};

// SetUp hands the engine to the counter before any timer can fire, since Tick and Tock dereference
// that pointer.
class TimersTest : public EngineTest {
public:
    ui::Timers& timers() { return context().Single<ui::Timers>(); }
    std::shared_ptr<Counter> counter = std::make_shared<Counter>();
    void SetUp() override { counter->engine = &engine(); }
};

TEST_F(TimersTest, RepeatingSecondsAndReArmingByTheSameCallback) {
    // A count of 0 sets no limit: the timer keeps firing until it is removed or its owner goes.
    // The count of 2 used for Tock further down ends that timer after two calls.
    timers().Add(1.0f, 0, counter.get(), &Counter::Tick);
    engine().RunFrames(130);
    EXPECT_THAT(counter->frames, ElementsAre(60, 120));

    // Adding the same owner's same method again re-arms it: a full second from now.
    engine().RunFrames(30);  // frame 160
    // Had the old schedule survived, the next call would have come at frame 180. Re-armed at frame
    // 160, it comes at 220.
    timers().Add(1.0f, 0, counter.get(), &Counter::Tick);
    engine().RunFrames(70);
    EXPECT_THAT(counter->frames, ElementsAre(60, 120, 220));

    // Another method of the same owner is another timer.
    timers().Add(0.5f, 2, counter.get(), &Counter::Tock);
    EXPECT_TRUE(timers().Exists(counter.get(), &Counter::Tock));
    engine().RunFrames(70);  // up to frame 300
    // Tock was added at frame 230 with 30 frames between calls, hence 260 and 290. Tick carries on
    // from 220 to 280 in between, undisturbed by the other timer.
    EXPECT_THAT(counter->frames, ElementsAre(60, 120, 220, -260, 280, -290));
    EXPECT_FALSE(timers().Exists(counter.get(), &Counter::Tock)) << "ended after its two calls";

    timers().Remove(counter.get(), &Counter::Tick);
    engine().RunFrames(120);
    // Up to frame 420 a Tick still armed would have added calls at 340 and 400.
    EXPECT_EQ(counter->frames.size(), 6u);
}

TEST_F(TimersTest, ATimerWhoseOwnerIsGoneIsDroppedUncalled) {
    timers().Add(0.1f, 0, counter.get(), &Counter::Tick);
    // The address is kept only to ask about the timer afterwards. After the reset it must not be
    // dereferenced.
    auto* raw = counter.get();
    counter.reset();
    // Twenty frames cover three intervals of 6, so a timer that was kept would have called into a
    // destroyed counter.
    engine().RunFrames(20);
    EXPECT_FALSE(timers().Exists(raw, &Counter::Tick));
}

using TypingTest = EngineTest;

TEST_F(TypingTest, PrintsOneCharacterPerIntervalThenCallsBackOrShowsAllAtOnce) {
    auto field = std::make_shared<ui::TextField>();
    // The two Chinese characters take three bytes each in UTF-8, so printing byte by byte would
    // show broken text on the way.
    field->SetText("你好ab");
    auto effect = std::make_shared<ui::TypingEffect>(*field);
    effect->Start();
    EXPECT_EQ(field->Text(), "");
    auto& host = context().Single<ui::Timers>().RoutineHost();
    bool done = false;
    std::vector<std::string> seen;
    host.StartRoutine(effect->PrintAll(0.1f, [&] { done = true; }));
    // Sampled before any frame runs: the first character appears as soon as the routine starts,
    // and the other three follow 6 frames apart.
    seen.push_back(field->Text());
    for (int i = 0; i < 3; ++i) {
        engine().RunFrames(6);
        seen.push_back(field->Text());
    }
    EXPECT_THAT(seen, ElementsAre("你", "你好", "你好a", "你好ab"));
    EXPECT_TRUE(done);

    // Start picks up the field's new text, so one effect can be used again for another line.
    field->SetText("again");
    effect->Start();
    effect->Print();
    EXPECT_EQ(field->Text(), "a");
    effect->ShowAll();
    EXPECT_EQ(field->Text(), "again");
    EXPECT_FALSE(effect->Printing());
}

// A pressed button sinks to 95 % about its centre, and on release springs back past its size
// before it settles; a click from a script (no finger) leaves its size alone.
TEST_F(TweenTest, AButtonSinksUnderTheFingerAndSpringsBackPastItsSize) {
    auto& root = context().Single<ui::UiRoot>();
    auto button = std::make_shared<ui::Button>();
    button->SetPosition({100, 100});
    button->SetSize({200, 80});
    root.Root().AddChild(button);
    int clicks = 0;
    button->OnClick().Add([&] { ++clicks; });

    root.PointerDown({200, 140});
    EXPECT_FLOAT_EQ(button->Scale().x, ui::Button::kPressedScale);
    // Shrinking about the top left corner instead would have moved the centre to (195, 138).
    EXPECT_EQ(button->CenterInRoot(), glm::vec2(200, 140)) << "about its centre";
    root.PointerUp({200, 140});
    EXPECT_EQ(clicks, 1);
    // The overshoot is passed through between frames, so the largest scale is collected on each
    // frame instead of being read at the end.
    float largest = 0;
    for (int i = 0; i < 30; ++i) {
        engine().RunFrame();
        largest = std::max(largest, button->Scale().x);
    }
    EXPECT_GT(largest, 1.02f) << "past its size";
    EXPECT_FLOAT_EQ(button->Scale().x, 1) << "then at rest";

    button->OnClick().Call();
    EXPECT_FLOAT_EQ(button->Scale().x, 1);
}

// A slower game: game time, its routines and the toolkit's timers (the power-ups' seconds) follow
// the time scale; the frames, tweens and sounds of the UI do not.
TEST_F(TimersTest, AScaledClockSlowsGameTimeTimersAndRoutinesButNotTweens) {
    auto& clock = engine().GetClock();
    clock.SetTimeScale(0.7);
    auto object = engine().CreateObject("host");
    auto host = object->AddComponent<engine::Component>();
    std::int64_t resumed = -1;
    // The engine and the result arrive as parameters because a coroutine copies its parameters
    // into its own frame, whereas captures would stay behind in the lambda object.
    auto wait = [](engine::Engine* e, std::int64_t* at) -> engine::Routine {
        co_await engine::WaitSeconds{0.7};
        *at = e->GetClock().FrameCount();
    };
    host->StartRoutine(wait(&engine(), &resumed));
    timers().Add(1.0f, 0, counter.get(), &Counter::Tick);
    auto faded = std::make_shared<ui::UiObject>();
    std::int64_t tweenDone = -1;
    context().Single<ui::Tweens>().TweenFade(*faded, 0, 0.5f).OnComplete([&] { tweenDone = clock.FrameCount(); });

    engine().RunFrames(180);
    EXPECT_NEAR(clock.Time(), 180 * 0.7 / 60, 1e-9);
    EXPECT_NEAR(clock.UnscaledTime(), 3.0, 1e-9);
    EXPECT_NEAR(clock.DeltaTime(), 0.7f / 60, 1e-7);
    EXPECT_EQ(resumed, 60) << "0.7 s of game time is a real second";
    // A game second takes 60 / 0.7 = 85.7 frames, so it is complete at frame 86, and two seconds
    // (171.4 frames) at frame 172.
    EXPECT_THAT(counter->frames, ElementsAre(86, 172)) << "a timer's second lasts 1 / 0.7 frames' seconds";
    EXPECT_EQ(tweenDone, 30) << "the UI keeps its pace";

    // The first bad value arrives while the scale is 0.7, so reading 1.0 shows a reset to normal
    // speed and not the old scale being kept. NaN is listed because it compares false with
    // everything, so a plain "not above zero" comparison would let it through.
    for (const double bad : {0.0, -1.0, std::nan("")}) {
        clock.SetTimeScale(bad);
        EXPECT_EQ(clock.TimeScale(), 1.0) << bad;
    }
}

}  // namespace
