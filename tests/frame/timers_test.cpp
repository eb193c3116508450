/*
 * Runs whole frames over stretches of game time and checks what happens at each second or after a
 * duration. A countdown sits on an object as a component and reports the seconds left, then its
 * end, through two callbacks that the fixture records with the clock time. A forwarding component
 * puts such a timer on the object whose panel shows a given element. The last tests cover
 * components that dispose a wrapper or destroy their own object after a delay. Times are checked
 * within a few frames, since things happen on frame borders.
 */
#include <gmock/gmock.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/component_registry.h"
#include "engine/templates.h"
#include "frame/auto_destroy.h"
#include "frame/destroy.h"
#include "frame/frame_components.h"
#include "frame/time_countdown.h"
#include "frame/timer_count_down.h"
#include "frame_fixture.h"
#include "ui/graph_holder.h"
#include "ui/packages.h"
#include "ui/ui_component.h"
#include "ui/ui_panel.h"

namespace {

using parkour::TimeCountdown;
using parkour::TimerCountDown;
using testing::ElementsAre;
using testing::IsEmpty;

// Unit of the time tolerances: 2 * kFrame is about 0.033 seconds.
constexpr double kFrame = 1.0 / 60.0;

struct Report {
    double time;
    int seconds;
};

class TimersTest : public frame_testing::FrameTest {
public:
    std::vector<Report> reports;
    std::vector<double> overs;

    double Now() { return engine().GetClock().Time(); }

    std::shared_ptr<TimerCountDown> Countdown(engine::SceneObject& object, int total) {
        auto timer = object.AddComponent<TimerCountDown>();
        timer->TotalSeconds(total);
        timer->OnChange = [this](std::chrono::seconds ts, int secs) {
            EXPECT_EQ(ts.count(), secs);
            reports.push_back({Now(), secs});
        };
        timer->OnOver = [this] { overs.push_back(Now()); };
        return timer;
    }
    /// Each step lasts one second plus at most the frame that crossed it.
    static void ExpectSteps(const std::vector<double>& times) {
        // Starts from 0, so the countdown must begin with the clock at zero. Each step is measured
        // from the last one, so that small overruns do not add up.
        double previous = 0;
        for (double t : times) {
            EXPECT_GE(t - previous, 1.0 - 1e-6);
            EXPECT_LE(t - previous, 1.0 + 2 * kFrame);
            previous = t;
        }
    }
    std::vector<int> ReportedSeconds() const {
        std::vector<int> out;
        for (const auto& r : reports) out.push_back(r.seconds);
        return out;
    }
};

TEST_F(TimersTest, CountdownOfThreeReportsTwoOneZeroEverySecondThenEndsAfterAboutFourAndRemovesItself) {
    auto object = engine().CreateObject("timer");
    Countdown(*object, 3);
    // A total of 3 reports at about 1, 2 and 3 seconds and ends at about 4; the extra 0.2 leaves
    // room for steps that overrun by a frame.
    RunFor(4.2);
    EXPECT_THAT(ReportedSeconds(), ElementsAre(2, 1, 0));
    ASSERT_EQ(overs.size(), 1u);
    ExpectSteps({reports[0].time, reports[1].time, reports[2].time, overs[0]});
    EXPECT_EQ(object->GetComponent<TimerCountDown>(), nullptr);
    EXPECT_FALSE(object->IsDestroyed());
    RunFor(2);
    EXPECT_EQ(overs.size(), 1u);
}

TEST_F(TimersTest, CountdownOfZeroEndsAfterAboutOneSecondWithoutReports) {
    auto object = engine().CreateObject("timer");
    Countdown(*object, 0);
    // The first report would be the total less one, which is below zero here, so the end comes
    // directly after the first second.
    RunFor(1.5);
    EXPECT_THAT(reports, IsEmpty());
    ASSERT_EQ(overs.size(), 1u);
    ExpectSteps({overs[0]});
}

TEST_F(TimersTest, PausedCountdownReportsNothingAndResumedFinishesTheInterruptedSecondFirst) {
    auto object = engine().CreateObject("timer");
    auto timer = Countdown(*object, 2);
    RunFor(0.5);
    timer->Pause();
    RunFor(3);
    EXPECT_THAT(reports, IsEmpty());
    timer->Resume();
    const double resumedAt = Now();
    // Half a second was used before the pause, so the reports fall 0.5 and 1.5 seconds after
    // resuming; the end, at 2.5, stays outside this run.
    RunFor(1.6);
    ASSERT_THAT(ReportedSeconds(), ElementsAre(1, 0));
    EXPECT_NEAR(reports[0].time - resumedAt, 0.5, 2 * kFrame);
}

TEST_F(TimersTest, AnInactiveObjectsCountdownWaits) {
    auto object = engine().CreateObject("timer");
    Countdown(*object, 1);
    RunFor(0.5);
    object->SetActive(false);
    RunFor(3);
    EXPECT_THAT(reports, IsEmpty());
    object->SetActive(true);
    // 0.5 + 0.6 = 1.1 seconds of active time: enough for the first report, while 0.6 alone would
    // not be if the wait had started again.
    RunFor(0.6);
    EXPECT_THAT(ReportedSeconds(), ElementsAre(0));
}

// A panel showing a component with one text child, as a screen would hold it.
class TimeCountdownTest : public TimersTest {
public:
    std::shared_ptr<engine::SceneObject> panelObject;
    ui::UiComponent* shown = nullptr;
    std::shared_ptr<TimeCountdown> forwarder;
    std::vector<long> changes;
    int overCount = 0;

    void SetUp() override {
        TimersTest::SetUp();
        assets.Write("Game/UI/Clock.json", R"({"id": "clck0001", "name": "Clock", "components": {
            "Clock": {"width": 200, "height": 100, "children": [
                {"type": "component", "name": "n1", "children": [{"type": "text", "name": "n2", "text": "10"}]}]}}})");
        ASSERT_NE(context().Single<ui::UiPackages>().AddPackage("Game/UI/Clock"), nullptr);
        panelObject = engine().CreateObject("ClockPanel");
        auto panel = panelObject->AddComponent<ui::UiPanel>();
        // Both names have to be set before CreateUi, which builds the named component of the
        // package added above.
        panel->packageName = "Clock";
        panel->componentName = "Clock";
        ASSERT_TRUE(panel->CreateUi());
        shown = panel->Ui();
        forwarder = engine().CreateObject("screen")->AddComponent<TimeCountdown>();
    }
    void Init() {
        const auto& text = *shown->GetChildAs<ui::UiComponent>("n1")->GetChild("n2");
        forwarder->initBase([this](std::chrono::seconds ts) { changes.push_back(static_cast<long>(ts.count())); },
                            [this] { ++overCount; }, text);
    }
};

TEST_F(TimeCountdownTest, CountdownRunsOnThePanelObjectAndForwardsTheSpanAndTheEnd) {
    Init();
    EXPECT_EQ(forwarder->timeObject, panelObject);
    forwarder->countdown(2);
    EXPECT_NE(panelObject->GetComponent<TimerCountDown>(), nullptr);
    RunFor(3.2);
    EXPECT_THAT(changes, ElementsAre(1, 0));
    EXPECT_EQ(overCount, 1);
}

TEST_F(TimeCountdownTest, CountdownAgainReusesTheRunningTimerAndRestartsFromTheNewTotal) {
    Init();
    forwarder->countdown(5);
    RunFor(1.5);
    auto timer = panelObject->GetComponent<TimerCountDown>();
    forwarder->countdown(2);
    EXPECT_EQ(panelObject->GetComponents<TimerCountDown>().size(), 1u);
    EXPECT_EQ(panelObject->GetComponent<TimerCountDown>(), timer);
    RunFor(3);
    // The first run reports 4 before it is replaced; the second gives 1 and 0. Going on with the
    // old total would have given 3 next.
    EXPECT_THAT(changes, ElementsAre(4, 1, 0));
    EXPECT_EQ(overCount, 1);
}

TEST_F(TimeCountdownTest, MissingCallbacksAreSkipped) {
    const auto& text = *shown->GetChild("n1");
    forwarder->initBase(nullptr, nullptr, text);
    forwarder->countdown(1);
    // A total of 1 ends at about 2 seconds, so both the report and the end come due with no
    // callback to call.
    RunFor(2.5);
    EXPECT_EQ(panelObject->GetComponent<TimerCountDown>(), nullptr) << "ran to its end";
    EXPECT_EQ(log.ErrorCount(), 0u);
}

TEST_F(TimeCountdownTest, AnElementNoPanelShowsIsLoggedAndNothingRuns) {
    auto loose = std::make_shared<ui::UiComponent>();
    loose->SetName("loose");
    forwarder->initBase(nullptr, [this] { ++overCount; }, *loose);
    EXPECT_TRUE(log.HasError({"loose"}));
    // A total of 0 would end after one second, so 1.5 seconds are enough to show that no timer was
    // started.
    forwarder->countdown(0);
    RunFor(1.5);
    EXPECT_EQ(overCount, 0);
    // One error comes from initBase, the other from countdown.
    EXPECT_EQ(log.ErrorCount(), 2u);
    EXPECT_TRUE(log.HasError({"countdown without a displaying object"}));
}

class SelfRemovingTest : public TimersTest {
public:
    void SetUp() override {
        TimersTest::SetUp();
        parkour::RegisterFrameComponents(engine().GetComponentRegistry());
    }
    std::shared_ptr<engine::SceneObject> FromTemplate(const std::string& json) {
        std::string error;
        auto tmpl = engine::Template::Parse(nlohmann::json::parse(json), "test/effect", error);
        EXPECT_TRUE(tmpl) << error;
        return tmpl ? engine().GetTemplates().Instantiate(*tmpl) : nullptr;
    }
};

TEST_F(SelfRemovingTest, AutoDestroyDisposesItsWrapperAfterItsDurationEvenWhenItsObjectIsDeactivated) {
    for (bool deactivate : {false, true}) {
        SCOPED_TRACE(deactivate ? "deactivated after start" : "left active");
        auto carrier = FromTemplate(R"({"name": "fx", "components": [{"type": "AutoDestroy", "duration": 0.5}]})");
        ASSERT_NE(carrier, nullptr);
        auto effect = engine().CreateObject("effect");
        auto wrapper = std::make_shared<ui::ObjectWrapper>(effect);
        // Set before the first frame, so that the start hook finds it. The test keeps a share to
        // read Disposed afterwards.
        carrier->GetComponent<parkour::AutoDestroy>()->goWrapper = wrapper;
        engine().RunFrame();  // start hook
        if (deactivate) carrier->SetActive(false);
        // With the start frame this stops at about 0.467 seconds, short of 0.5; the next four
        // frames reach about 0.533.
        RunFor(0.5 - 3 * kFrame);
        EXPECT_FALSE(wrapper->Disposed());
        RunFor(4 * kFrame);
        EXPECT_TRUE(wrapper->Disposed());
        EXPECT_TRUE(effect->IsDestroyed());
        carrier->Destroy();
        engine().RunFrame();
    }
}

TEST_F(SelfRemovingTest, AutoDestroyWithoutWrapperLogsAndRunsOn) {
    auto carrier = engine().CreateObject("fx");
    carrier->AddComponent<parkour::AutoDestroy>()->duration = 0.1f;
    RunFor(0.3);
    EXPECT_TRUE(log.HasError({"AutoDestroy", "fx"}));
    EXPECT_FALSE(carrier->IsDestroyed());
}

TEST_F(SelfRemovingTest, DestroyRemovesItsObjectAfterTheTemplatesDurationUnlessDeactivatedFirst) {
    const char* json = R"({"name": "spark", "components": [{"type": "Destroy", "duration": 0.5}]})";
    auto kept = FromTemplate(json);
    auto gone = FromTemplate(json);
    ASSERT_TRUE(kept && gone);
    engine().RunFrame();
    RunFor(0.25);
    // Half the duration is gone here. Unlike AutoDestroy, this component gives up its wait when
    // its object is deactivated.
    kept->SetActive(false);
    RunFor(0.25 - 3 * kFrame);
    EXPECT_FALSE(gone->IsDestroyed());
    RunFor(4 * kFrame);
    EXPECT_TRUE(gone->IsDestroyed());
    kept->SetActive(true);
    // Four times the duration, so a wait that was resumed or begun again would have ended by now.
    RunFor(2);
    EXPECT_FALSE(kept->IsDestroyed()) << "the routine stopped with the deactivation";
}

}  // namespace
