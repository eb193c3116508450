/*
 * Drives the UI root through a running engine: panels in their sorting order, pop-ups above them,
 * pointer input, swipes, sounds and background music. Tests build their views with Panel and reach
 * the content with UiOf, while pop-ups are windows that write their hooks into a vector the test
 * compares. Pointer events are queued on the input and reach the UI when frames run; ObjectAt asks
 * directly what lies at a point. Sounds end in a recording device that turns them into lines of
 * text, so both their order and their absence can be checked. Positions are in design units of 720
 * by 1280.
 */
#include <gmock/gmock.h>

#include "engine/audio.h"
#include "engine/input.h"
#include "ui/button.h"
#include "ui/popup_window.h"
#include "ui/swipe_gesture.h"
#include "ui/ui_panel.h"
#include "ui/ui_root.h"
#include "ui/widgets.h"
#include "ui_fixture.h"
#include "wav_file.h"

namespace {

using testing::ElementsAre;
using testing_support::kMainPackage;
using testing_support::UiTest;
using ui::PopupWindow;
using ui::UiComponent;
using ui::UiPanel;

class UiRootTest : public UiTest {
public:
    ui::UiRoot& root() { return context().Single<ui::UiRoot>(); }

    // Builds a live view from the package that SetUp adds. The package and component names are set
    // before CreateUi, which needs them to find the content. The expectation only records a
    // failure, so a caller runs on even when the content was not built.
    std::shared_ptr<engine::SceneObject> Panel(const std::string& name, int order) {
        auto object = engine().CreateObject(name);
        auto panel = object->AddComponent<UiPanel>();
        panel->packageName = "Main";
        panel->componentName = "Main";
        panel->SetSortingOrder(order, true);
        EXPECT_TRUE(panel->CreateUi());
        return object;
    }
    // Dereferences both the component and its content, so the object must come from Panel and its
    // CreateUi must have succeeded.
    UiComponent& UiOf(engine::SceneObject& object) { return *object.GetComponent<UiPanel>()->Ui(); }

    // The base set-up comes first because it points the resources at the test's own folder;
    // AddPackage then writes the package there and loads it by the same path.
    void SetUp() override {
        UiTest::SetUp();
        AddPackage("Game/UI/Main", kMainPackage);
    }
};

/// Notes every hook; its content is one button.
class JournalWindow : public PopupWindow {
public:
    // Not owned. It must be set before the first Show, since OnInit already writes through it, and
    // the vector must outlive the window's last hook.
    std::vector<std::string>* journal = nullptr;

protected:
    // The content gets its size and goes into the window before Center, so that there is a size to
    // centre by. The button stays at the content's top left corner, which the hit test relies on.
    void OnInit() override {
        journal->push_back("init");
        auto content = std::make_shared<UiComponent>();
        content->SetSize({400, 300});
        auto button = std::make_shared<ui::Button>();
        button->SetName("ok");
        button->SetSize({100, 50});
        content->AddChild(button);
        SetContentPane(content);
        Center();
        SetModal(true);
    }
    // The note is written before the base call, so it stands ahead of everything that call leads
    // to. Without the base call the window's own animation step would be skipped.
    void DoShowAnimation() override {
        journal->push_back("show-animation");
        PopupWindow::DoShowAnimation();
    }
    void OnShown() override { journal->push_back("shown"); }
    // Same order as in DoShowAnimation: first the note, then the base's work, so "hidden" can only
    // follow it.
    void DoHideAnimation() override {
        journal->push_back("hide-animation");
        PopupWindow::DoHideAnimation();
    }
    void OnHide() override { journal->push_back("hidden"); }
};

// The panels are created out of order (2, 1000, 3), so the first expectation already shows that
// the list is sorted and does not simply keep the order of creation.
TEST_F(UiRootTest, PanelsAreOrderedBySortingOrderAndLeaveWithTheirObject) {
    auto main = Panel("MainView", 2);
    auto touch = Panel("TouchScreenView", 1000);
    auto run = Panel("ParkourView", 3);
    auto names = [&] {
        std::vector<std::string> order;
        for (auto* panel : root().Panels()) order.push_back(panel->Object().Name());
        return order;
    };
    EXPECT_THAT(names(), ElementsAre("MainView", "ParkourView", "TouchScreenView"));
    // Going from 2 to 4 takes MainView past ParkourView at 3, so a change of order on a live panel
    // must sort the list again.
    main->GetComponent<UiPanel>()->SetSortingOrder(4, true);
    EXPECT_THAT(names(), ElementsAre("ParkourView", "MainView", "TouchScreenView"));
    run->SetActive(false);
    EXPECT_THAT(names(), ElementsAre("MainView", "TouchScreenView"));
    // A panel that is activated again returns to the place its order 3 gives it, not to the end of
    // the list.
    run->SetActive(true);
    EXPECT_THAT(names(), ElementsAre("ParkourView", "MainView", "TouchScreenView"));
    touch->Destroy();
    // A frame runs between Destroy and the check, so the destruction has been carried out by the
    // time the list is read.
    engine().RunFrame();
    EXPECT_THAT(names(), ElementsAre("ParkourView", "MainView"));
}

// Follows one window through opening, a second Show while open, hiding and reopening. The journal
// is compared without running a frame, so the hooks must have run by the time Show and Hide
// return.
TEST_F(UiRootTest, PopupHooksRunInOrderOnTheFirstAndLaterOpenings) {
    std::vector<std::string> journal;
    auto window = std::make_shared<JournalWindow>();
    window->journal = &journal;
    window->Show();
    EXPECT_THAT(journal, ElementsAre("init", "show-animation", "shown"));
    EXPECT_TRUE(window->IsShowing());
    // The window is 400 by 300 on a root of 720 by 1280: (720 - 400) / 2 = 160 and (1280 - 300) /
    // 2 = 490.
    EXPECT_EQ(window->Position(), glm::vec2(160, 490)) << "centred on the root";
    window->Show();
    EXPECT_EQ(journal.size(), 3u) << "showing a showing window only brings it to the front";
    window->Hide();
    EXPECT_THAT(journal, ElementsAre("init", "show-animation", "shown", "hide-animation", "hidden"));
    EXPECT_FALSE(window->IsShowing());
    // Emptied so that the next comparison holds the second opening alone and a repeated "init"
    // would stand out.
    journal.clear();
    window->Show();
    EXPECT_THAT(journal, ElementsAre("show-animation", "shown")) << "init only the first time";
}

TEST_F(UiRootTest, HitTestingTakesPopupsFirstThenHigherPanels) {
    auto low = Panel("Low", 2);
    auto high = Panel("High", 5);
    // Both panels have button n5 at the same place: the higher order takes the press.
    const glm::vec2 onButton{150, 230};
    // Button n5 covers x 100 to 300 and y 200 to 280 in both panels, so the point (150, 230) is
    // inside each of them and the sorting order alone decides.
    EXPECT_EQ(root().ObjectAt(onButton), UiOf(*high).GetChild("n5"));
    // An inactive panel takes no part in hit testing, so the same point now falls through to the
    // lower one.
    high->SetActive(false);
    EXPECT_EQ(root().ObjectAt(onButton), UiOf(*low).GetChild("n5"));

    std::vector<std::string> journal;
    auto window = std::make_shared<JournalWindow>();
    window->journal = &journal;
    window->Show();
    // The point lies outside the window itself, which covers x 160 to 560 and y 490 to 790. What
    // is found there is the layer that a modal window puts over the whole root.
    EXPECT_EQ(root().ObjectAt(onButton)->Name(), "modal") << "the modal layer covers the panels";
    // The button is 100 by 50 at the window's corner (160, 490), so it covers x 160 to 260 and y
    // 490 to 540, and (170, 500) is inside it.
    EXPECT_EQ(root().ObjectAt({170, 500}), window->ContentPane()->GetChild("ok"));
}

TEST_F(UiRootTest, APressOutsideThePopupClosesItThroughItsHidePath) {
    auto main = Panel("MainView", 2);
    int clicks = 0;
    UiOf(*main).GetChild("n5")->OnClick().Add([&] { ++clicks; });
    std::vector<std::string> journal;
    auto window = std::make_shared<JournalWindow>();
    window->journal = &journal;
    window->Show();
    // Drops the notes of the opening, so that the journal shows just what the press causes.
    journal.clear();

    auto& input = context().Single<engine::Input>();
    input.QueuePointerDown({150, 230});  // over the panel's button, outside the window
    input.QueuePointerUp({150, 230});
    engine().RunFrames(2);
    // The same two hooks as after a direct Hide, in the same order: an outside press does not
    // bypass the window's own way of closing.
    EXPECT_THAT(journal, ElementsAre("hide-animation", "hidden"));
    EXPECT_EQ(clicks, 0) << "the press that closed the pop-up goes no further";

    // The same press once more, now with no window open. It reaches the button and counts one
    // click, which shows that the earlier zero was due to the pop-up and not to a missed position.
    input.QueuePointerDown({150, 230});
    input.QueuePointerUp({150, 230});
    engine().RunFrames(2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiRootTest, ClicksComeFromAPressAndReleaseOnTheSameObjectInScreenPixels) {
    // 450 / 720 and 800 / 1280 are both 0.625, so the design fills the screen in both directions
    // with no margin to add to the conversions.
    root().SetScreenSize({450, 800});  // the design at 0.625 pixels per unit
    auto main = Panel("MainView", 2);
    int clicks = 0;
    UiOf(*main).GetChild("n5")->OnClick().Add([&] { ++clicks; });
    auto& input = context().Single<engine::Input>();
    // Queued pointer positions are screen pixels, so the design point is converted first: 150 *
    // 0.625 = 93.75 and 230 * 0.625 = 143.75.
    const glm::vec2 button = root().DesignToScreen({150, 230});
    EXPECT_EQ(button, glm::vec2(93.75f, 143.75f));
    input.QueuePointerDown(button);
    input.QueuePointerUp(button);
    engine().RunFrames(2);
    // The second press lands on the button but its release is far outside it, so the count stays
    // at the one click of the first pair.
    input.QueuePointerDown(button);
    input.QueuePointerUp(root().DesignToScreen({600, 900}));  // released elsewhere: no click
    engine().RunFrames(2);
    EXPECT_EQ(clicks, 1);
}

// Events carry the distance from the press, not the pointer's place. From (150, 230), the move to
// 155 is too short to begin, the one to 170 gives both "begin 20,0" and "move 20,0", 190 gives
// "move 40,0", and the release at (190, 240) gives "end 40,10".
TEST_F(UiRootTest, ASwipeBeginsOnlyPastTheSensitivityThenMovesAndEnds) {
    auto main = Panel("MainView", 2);
    ui::SwipeGesture swipe(UiOf(*main));
    std::vector<std::string> events;
    // Makes one handler per event kind. The inner lambda copies the label but refers to the shared
    // vector, so all three write into one list and their order can be compared.
    auto note = [&](const char* what) {
        return [&events, what](glm::vec2 p) {
            events.push_back(std::string(what) + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
        };
    };
    swipe.OnBegin().Add(note("begin"));
    swipe.OnMove().Add(note("move"));
    swipe.OnEnd().Add(note("end"));

    auto& input = context().Single<engine::Input>();
    // Press on a button of the screen: the screen's gesture sees it too.
    for (glm::vec2 p : {glm::vec2(150, 230), glm::vec2(155, 230), glm::vec2(170, 230), glm::vec2(190, 230)}) {
        if (p.x == 150) {
            input.QueuePointerDown(p);
        } else {
            input.QueuePointerMove(p);
        }
        // One frame for each event, so every position is handled as a step of its own.
        engine().RunFrame();
    }
    input.QueuePointerUp({190, 240});
    engine().RunFrame();
    EXPECT_THAT(events, ElementsAre("begin 20,0", "move 20,0", "move 40,0", "end 40,10"));

    events.clear();
    input.QueuePointerDown({300, 600});
    engine().RunFrame();
    // The offset (3, 4) has the length 5. As the swipe never began, the release must not report an
    // end either.
    input.QueuePointerMove({303, 604});  // 5 units: within the sensitivity
    engine().RunFrame();
    input.QueuePointerUp({303, 604});
    engine().RunFrame();
    EXPECT_TRUE(events.empty());
}

using testing_support::Wav;

// Each recorded line reads source, action, clip. The second background clip takes over the source
// with no stop line for the first, and the final stop names the clip that was playing then.
TEST_F(UiRootTest, SoundsPlayOnTheirSourcesAndNothingAtVolumeZero) {
    auto& audio = context().Single<engine::AudioSystem>();
    std::vector<std::string> heard;
    audio.SetDevice(std::make_unique<engine::RecordingAudioDevice>(
        [&](const engine::SoundEvent& e) { heard.push_back(e.source + " " + e.action + " " + e.clip); }));
    assets.Write("Audio/bg.wav", Wav(2));
    assets.Write("Audio/bg1.wav", Wav(2));
    assets.Write("Audio/click.wav", Wav(0.1));
    root().PlayBackground(audio.LoadClip("Audio/bg"));
    root().PlayBackground(audio.LoadClip("Audio/bg1"));
    root().PlayClick(audio.LoadClip("Audio/click"), 0.5f);
    root().StopBackground();
    EXPECT_THAT(heard, ElementsAre("background play Audio/bg", "background play Audio/bg1", "click play Audio/click",
                                   "background stop Audio/bg1"));

    root().SetSoundVolume(0);  // stops what still sounds
    // Cleared after the volume change, so that stop lines caused by it do not count against the
    // silence expected below.
    heard.clear();
    root().PlayBackground(audio.LoadClip("Audio/bg"));
    root().PlayEffect(audio.LoadClip("Audio/click"));
    root().PlayDialog(audio.LoadClip("Audio/click"));
    EXPECT_TRUE(heard.empty()) << "silent at sound volume 0";
}

// Adds a recording device and two clips whose lengths matter: the music lasts 10 s and outlives
// the fades, while the pop-up sound of 0.5 s ends within the test.
class UiRootMusicTest : public UiRootTest {
  protected:
    engine::AudioSystem& audio() { return context().Single<engine::AudioSystem>(); }
    std::vector<std::string> heard;

    void SetUp() override {
        UiRootTest::SetUp();
        audio().SetDevice(std::make_unique<engine::RecordingAudioDevice>(
            [this](const engine::SoundEvent& e) { heard.push_back(e.source + " " + e.action + " " + e.clip); }));
        assets.Write("Audio/bg.wav", Wav(10));
        assets.Write("Audio/pop.wav", Wav(0.5));
    }
    // The volume the source really plays at, that is the music volume times the duck level.
    // MusicDuckLevel gives the second factor alone.
    float MusicVolume() { return audio().Source(ui::UiRoot::kBackgroundSource).Volume(); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine().RunFrame();
    }
};

// Frames are a sixtieth of a second, so the fade of 0.2 s takes 12 of them. The level falls from 1
// to 0.4, which makes 0.7 after 6 frames; with the music at 0.5 the source plays at 0.35 and then
// at 0.2.
TEST_F(UiRootMusicTest, MusicDucksToFortyPercentUnderAPopUpsSoundAndWhileHeldFadingAFifthOfASecondEachWay) {
    root().SetMusicVolume(0.5f);
    root().PlayBackground(audio().LoadClip("Audio/bg"));
    root().PlayEffect(audio().LoadClip("Audio/pop"));
    Frames(3);
    EXPECT_FLOAT_EQ(MusicVolume(), 0.5f) << "a run's effects do not duck the music";

    root().PlayDialog(audio().LoadClip("Audio/pop"));  // 0.5 s long
    Frames(6);
    EXPECT_NEAR(MusicVolume(), 0.5f * 0.7f, 0.01f) << "half way down after 0.1 s";
    Frames(6);
    EXPECT_NEAR(MusicVolume(), 0.5f * 0.4f, 1e-4f);
    // With the 12 frames before, this makes 42 frames or 0.7 s: 0.5 s of sound and 0.2 s of fading
    // back.
    Frames(30);  // the pop-up's sound ends at 0.5 s, then back up in 0.2 s
    EXPECT_NEAR(MusicVolume(), 0.5f, 1e-4f);

    // Holds are counted, so two of them need two releases before the music rises again.
    root().HoldMusicDuck();
    root().HoldMusicDuck();
    Frames(30);
    EXPECT_NEAR(root().MusicDuckLevel(), 0.4f, 1e-4f);
    root().ReleaseMusicDuck();
    Frames(30);
    EXPECT_NEAR(root().MusicDuckLevel(), 0.4f, 1e-4f) << "one hold left";
    root().ReleaseMusicDuck();
    root().ReleaseMusicDuck();  // one release too many changes nothing
    Frames(12);
    EXPECT_NEAR(MusicVolume(), 0.5f, 1e-4f);
    // Had the extra release taken the count to -1, this hold would only bring it back to 0 and the
    // level would stay at 1.
    root().HoldMusicDuck();
    Frames(12);
    EXPECT_NEAR(root().MusicDuckLevel(), 0.4f, 1e-4f) << "counted from zero again";
    EXPECT_THAT(heard, testing::Not(testing::Contains("background stop Audio/bg"))) << "lowered, never stopped";
}

// Repeated or pointless calls must leave no line in the record: a pause when nothing plays or when
// already paused, and a resume when nothing is held.
TEST_F(UiRootMusicTest, PausedMusicGoesOnWhereItWasAndANewLoopOrAStopEndsThePause) {
    root().ResumeBackground();  // nothing held: nothing happens
    root().PauseBackground();   // nothing plays
    EXPECT_TRUE(heard.empty());

    root().PlayBackground(audio().LoadClip("Audio/bg"));
    root().PauseBackground();
    root().PauseBackground();
    root().ResumeBackground();
    root().ResumeBackground();
    root().PauseBackground();
    // Starting a loop while the old one is paused drops the pause, so the resume that follows
    // finds nothing to do.
    root().PlayBackground(audio().LoadClip("Audio/bg"));
    root().ResumeBackground();  // the new loop already plays
    root().PauseBackground();
    // A stop also works on paused music and forgets the pause; the last resume must not bring the
    // loop back.
    root().StopBackground();
    root().ResumeBackground();
    EXPECT_THAT(heard, ElementsAre("background play Audio/bg", "background pause Audio/bg", "background resume Audio/bg",
                                   "background pause Audio/bg", "background play Audio/bg", "background pause Audio/bg",
                                   "background stop Audio/bg"));
}

}  // namespace
