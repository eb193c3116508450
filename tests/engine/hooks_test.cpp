/*
 * Pins down when a component's hooks run and in what order: on creation, in each phase of a frame,
 * when objects are switched on and off, and on destruction. Small recorder components write a line
 * for each hook into a journal, and the tests run frames and compare the journal entry by entry.
 * Tests clear the journal after the setup steps, so the expected lists hold just the entries of
 * the step in question. Destruction and scene changes asked for within a frame wait for its end,
 * and several tests rest on that delay.
 */
#include <gmock/gmock.h>

#include <functional>
#include <utility>

#include "engine_fixture.h"

namespace {

using engine::Component;
using engine::FramePhase;
using testing::ElementsAre;
using testing_support::EngineTest;

/// Writes "<name>:<hook>" for every hook it receives.
class Recorder : public Component {
public:
    // While this is null nothing is written. A recorder that gets its journal after AddComponent
    // therefore leaves no trace of its create and enable hooks.
    std::vector<std::string>* journal = nullptr;
    std::string name = "r";

protected:
    void Note(const char* hook) {
        if (journal) journal->push_back(name + ":" + hook);
    }
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnDisable() override { Note("disable"); }
    void OnStart() override { Note("start"); }
    void OnUpdate() override { Note("update"); }
    void OnLateUpdate() override { Note("late"); }
    void OnDestroy() override { Note("destroy"); }
};

/// A recorder whose journal is known before its creation hook runs.
class JournalRecorder : public Recorder {
public:
    explicit JournalRecorder(std::vector<std::string>& j, std::string n = "r") {
        // Assigned in the body because both fields belong to the base class and cannot stand in
        // this constructor's initialiser list. The address is kept, so the vector must outlive the
        // component's last hook.
        journal = &j;
        name = std::move(n);
    }
};

class HooksTest : public EngineTest {
protected:
    std::vector<std::string> journal;
};

TEST_F(HooksTest, CreationAtOnceThenStartOnceBeforeTheFirstFrameUpdates) {
    auto object = engine().CreateObject("a");
    object->AddComponent<JournalRecorder>(journal);
    // Both hooks have run by the time AddComponent returns; the start hook waits for the first
    // frame.
    EXPECT_THAT(journal, ElementsAre("r:create", "r:enable"));
    engine().RunFrames(2);
    EXPECT_THAT(journal, ElementsAre("r:create", "r:enable", "r:start", "r:update", "r:late", "r:update", "r:late"));
}

TEST_F(HooksTest, InactiveObjectsGetNoPerFrameHooksAndStartWaitsForActivation) {
    auto parent = engine().CreateObject("parent");
    auto child = engine().CreateObject("child", parent.get());
    parent->SetActive(false);
    child->AddComponent<JournalRecorder>(journal);
    engine().RunFrames(3);
    // Under an inactive parent the component is created but not enabled, and three frames pass
    // without a start.
    EXPECT_THAT(journal, ElementsAre("r:create"));
    EXPECT_FALSE(child->ActiveInHierarchy());
    // The child's own switch was never touched; it is the parent that makes it inactive in the
    // hierarchy.
    EXPECT_TRUE(child->ActiveSelf());

    parent->SetActive(true);
    engine().RunFrame();
    EXPECT_THAT(journal, ElementsAre("r:create", "r:enable", "r:start", "r:update", "r:late"));

    journal.clear();
    parent->SetActive(false);
    engine().RunFrame();
    EXPECT_THAT(journal, ElementsAre("r:disable"));
}

TEST_F(HooksTest, DisabledComponentSkipsFrameHooksUntilEnabledAgain) {
    auto object = engine().CreateObject("a");
    auto recorder = object->AddComponent<JournalRecorder>(journal);
    engine().RunFrame();
    journal.clear();
    recorder->SetEnabled(false);
    engine().RunFrame();
    recorder->SetEnabled(true);
    engine().RunFrame();
    // Enabling again does not bring a second start: that hook had its turn in the first frame.
    EXPECT_THAT(journal, ElementsAre("r:disable", "r:enable", "r:update", "r:late"));
}

/// Destroys its own object in its first per-frame hook and checks that it is still there.
class SelfDestroyer : public Component {
public:
    // Set from inside the hook and read by the test after the frame. The lookup goes by name, so
    // the owning object has to be called "doomed".
    bool stillFoundAfterDestroy = false;

protected:
    void OnUpdate() override {
        Object().Destroy();
        stillFoundAfterDestroy = GetEngine().FindObject("doomed") == &Object() && !Object().IsDestroyed();
    }
};

TEST_F(HooksTest, DestructionIsDeferredToTheEndOfTheFrame) {
    auto doomed = engine().CreateObject("doomed");
    auto child = engine().CreateObject("child", doomed.get());
    child->AddComponent<JournalRecorder>(journal, "child");
    // Holding the component keeps it readable after its object has been destroyed.
    auto destroyer = doomed->AddComponent<SelfDestroyer>();
    engine().RunFrame();

    EXPECT_TRUE(destroyer->stillFoundAfterDestroy);
    EXPECT_TRUE(doomed->IsDestroyed());
    EXPECT_TRUE(child->IsDestroyed());
    EXPECT_EQ(engine().FindObject("doomed"), nullptr);
    EXPECT_TRUE(engine().Roots().empty());
    // The child ran its frame hooks in this frame, then left with a disable and a destroy.
    EXPECT_THAT(journal, ElementsAre("child:create", "child:enable", "child:start", "child:update", "child:late",
                                     "child:disable", "child:destroy"));
}

TEST_F(HooksTest, CallsOnADestroyedObjectAreHarmless) {
    auto object = engine().CreateObject("gone");
    auto recorder = object->AddComponent<JournalRecorder>(journal);
    // Asked for between frames, so the destruction is carried out by the frame that follows.
    object->Destroy();
    engine().RunFrame();
    // Drops the entries of the destruction itself; whatever appears after this would come from a
    // call on the dead object.
    journal.clear();

    object->SetActive(false);
    object->SetActive(true);
    object->SetParent(engine().CreateObject("other").get());
    object->GetTransform().Translate({1, 2, 3});
    // Nothing can be added any more, and the null result is how the caller learns of it.
    EXPECT_EQ(object->AddComponent<JournalRecorder>(journal), nullptr);
    EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
    recorder->SetEnabled(false);
    // The returned handle is invalid, and this is the one call here whose refusal is checked in
    // the log, under the name of the object.
    EXPECT_FALSE(recorder->StartRoutine({}).Valid());
    EXPECT_TRUE(log.HasError({"routine not started", "'gone'"}));
    // The component can still reach its object, which the test holds on to.
    EXPECT_EQ(&recorder->Object(), object.get());
    engine().RunFrame();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(engine().Roots().size(), 1u);  // only "other"
}

TEST_F(HooksTest, ComponentRemovedAloneLeavesItsObject) {
    auto object = engine().CreateObject("a");
    auto recorder = object->AddComponent<JournalRecorder>(journal);
    engine().RunFrame();
    journal.clear();
    // Lookups stop finding the component at once, while its disable and destroy hooks wait for the
    // end of the next frame.
    recorder->Destroy();
    EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);  // already gone for lookups
    engine().RunFrame();
    EXPECT_THAT(journal, ElementsAre("r:disable", "r:destroy"));
    EXPECT_FALSE(object->IsDestroyed());
    EXPECT_TRUE(recorder->IsDestroyed());
    EXPECT_TRUE(object->Components().empty());
}

/// Adds a second recorder during its first per-frame hook.
/// Only a late per-frame hook of its own.
class LateOnly : public Component {
public:
    // Used without a null check, so it has to be set before the first frame runs.
    std::vector<std::string>* journal = nullptr;

protected:
    void OnLateUpdate() override { journal->push_back("lateOnly:late"); }
};

TEST_F(HooksTest, ComponentsWithoutAHookArePassedByAndTheRestKeepTheirOrderFrameAfterFrame) {
    auto object = engine().CreateObject("o");
    object->AddComponent<JournalRecorder>(journal, "a");
    object->AddComponent<Component>();  // no hooks at all
    object->AddComponent<LateOnly>()->journal = &journal;
    // Placed after the components that lack some hooks, to show that passing those by neither
    // skips nor reorders the ones behind them.
    object->AddComponent<JournalRecorder>(journal, "b");
    engine().RunFrames(2);  // the first frame finds out which have none
    journal.clear();
    engine().RunFrames(2);
    // The update hooks of all components come before the first late hook; within each kind the
    // order is that of adding.
    EXPECT_THAT(journal, ElementsAre("a:update", "b:update", "a:late", "lateOnly:late", "b:late",  //
                                     "a:update", "b:update", "a:late", "lateOnly:late", "b:late"));
    // Deactivated and back: still called, in the same order.
    object->SetActive(false);
    engine().RunFrame();
    object->SetActive(true);
    // Also drops the disable and enable entries of the switch, leaving one plain frame to compare.
    journal.clear();
    engine().RunFrame();
    EXPECT_THAT(journal, ElementsAre("a:update", "b:update", "a:late", "lateOnly:late", "b:late"));
}

class Spawner : public Component {
public:
    std::vector<std::string>* journal = nullptr;

protected:
    void OnUpdate() override {
        // Adds its component once; without the guard every frame would bring another late-comer.
        if (spawned_) return;
        spawned_ = true;
        // Adds to the object while the frame is going through its components. Create and enable
        // run within this very call.
        Object().AddComponent<JournalRecorder>(*journal, "late-comer");
    }

private:
    bool spawned_ = false;
};

// The late-comer misses even the late hook of the frame that created it, and gets start, update
// and late together in the next.
TEST_F(HooksTest, ComponentAddedDuringAFrameStartsInTheNextOne) {
    auto object = engine().CreateObject("a");
    object->AddComponent<Spawner>()->journal = &journal;
    engine().RunFrame();
    EXPECT_THAT(journal, ElementsAre("late-comer:create", "late-comer:enable"));
    engine().RunFrame();
    EXPECT_THAT(journal, ElementsAre("late-comer:create", "late-comer:enable", "late-comer:start",
                                     "late-comer:update", "late-comer:late"));
}

/// Notes its update and its routine's resumption in the shared journal.
class FrameOrderProbe : public Recorder {
protected:
    void OnStart() override {
        Note("start");
        // The routine runs to its first wait, so its first entry can appear in the following frame
        // at the earliest.
        StartRoutine(Loop());
    }
    engine::Routine Loop() {
        // Has no end of its own: it writes one entry for each frame it is resumed in.
        for (;;) {
            co_await engine::NextFrame{};
            Note("routine");
        }
    }
};

TEST_F(HooksTest, FrameRunsItsPhasesInOrder) {
    // Registered in the reverse of the order in which they run, so the result can come only from
    // the phases.
    engine().AddFrameHook(FramePhase::Draw, [&] { journal.push_back("draw"); });
    engine().AddFrameHook(FramePhase::Ui, [&] { journal.push_back("ui"); });
    engine().AddFrameHook(FramePhase::Physics, [&] { journal.push_back("physics"); });
    engine().AddFrameHook(FramePhase::HostMessages, [&] { journal.push_back("host"); });
    engine().AddFrameHook(FramePhase::Input, [&] { journal.push_back("input"); });
    auto probe = engine().CreateObject("probe")->AddComponent<FrameOrderProbe>();
    // Set after creation, which is why the list below begins without create and enable entries.
    probe->journal = &journal;
    engine().RunFrames(2);
    // The second frame has no start entry but shows the routine, resumed between the update and
    // the late hooks.
    EXPECT_THAT(journal, ElementsAre("input", "host", "physics", "r:start", "r:update", "r:late", "ui", "draw",
                                     "input", "host", "physics", "r:update", "r:routine", "r:late", "ui", "draw"));
}

TEST_F(HooksTest, SceneChangeKeepsOnlyObjectsMarkedToStay) {
    auto kept = engine().CreateObject("kept");
    kept->KeepAcrossScenes();
    auto dropped = engine().CreateObject("dropped");
    dropped->AddComponent<JournalRecorder>(journal);
    // Called between frames, this takes effect at once. No frame ran before it either, so the
    // journal holds no start.
    engine().ChangeScene();
    EXPECT_FALSE(kept->IsDestroyed());
    EXPECT_TRUE(dropped->IsDestroyed());
    EXPECT_THAT(journal, ElementsAre("r:create", "r:enable", "r:disable", "r:destroy"));
}

/// Asks for a scene change from its per-frame hook once armed.
class SceneChanger : public Component {
public:
    // Never cleared: the changer is not marked to stay, so the scene change it asks for removes it
    // too.
    bool armed = false;

protected:
    void OnUpdate() override {
        if (armed) GetEngine().ChangeScene();
    }
};

TEST_F(HooksTest, ASceneChangeAskedDuringAFrameTakesEffectAtItsEnd) {
    // Created before the recorders, so its request comes ahead of their updates, and they still
    // have to run in that frame.
    auto changer = engine().CreateObject("changer")->AddComponent<SceneChanger>();
    auto later = engine().CreateObject("later");
    for (const char* name : {"a", "b", "c"}) later->AddComponent<JournalRecorder>(journal, name);
    int uiHooks = 0;
    engine().AddFrameHook(FramePhase::Ui, [&] { ++uiHooks; });
    engine().RunFrame();  // start hooks

    journal.clear();
    changer->armed = true;
    engine().RunFrame();

    EXPECT_TRUE(later->IsDestroyed());
    EXPECT_EQ(uiHooks, 2) << "the frame ran to its end";
    // All components of the object are disabled before the first of them is destroyed.
    EXPECT_THAT(journal, ElementsAre("a:update", "b:update", "c:update", "a:late", "b:late", "c:late", "a:disable",
                                     "b:disable", "c:disable", "a:destroy", "b:destroy", "c:destroy"));
    engine().RunFrame();
    // Still the 12 entries listed above, four for each of three recorders: the dropped objects get
    // no more hooks.
    EXPECT_EQ(journal.size(), 12u);
}

TEST_F(HooksTest, ParentingCannotMakeACycle) {
    auto a = engine().CreateObject("a");
    auto b = engine().CreateObject("b", a.get());
    // `a` is already the parent of `b`, so this would close a loop. The call is refused and
    // logged, and both links stay as they were.
    a->SetParent(b.get());
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(b->Parent(), a.get());
    EXPECT_TRUE(log.HasError({"SetParent refused"}));
    EXPECT_EQ(a->FindByPath("b"), b.get());
}

/// Throws from its per-frame hook.
class Thrower : public Component {
protected:
    void OnUpdate() override { throw std::runtime_error("boom"); }
};

TEST_F(HooksTest, AHookThatThrowsIsLoggedAndTheFrameGoesOn) {
    // Created first, so that its exception is thrown before the good object's update is reached.
    engine().CreateObject("bad")->AddComponent<Thrower>();
    engine().CreateObject("good")->AddComponent<JournalRecorder>(journal);
    engine().RunFrame();
    // The message names the kind of hook, the object and the text of the exception.
    EXPECT_TRUE(log.HasError({"per-frame hook", "bad", "boom"}));
    EXPECT_THAT(journal, testing::Contains("r:update"));
}


/// Runs `act` from its per-frame hook in the frame it is armed, then disarms.
class Actor : public Recorder {
public:
    std::function<void()> act;

protected:
    void OnUpdate() override {
        Note("update");
        // The action is moved out and `act` emptied before the call, so it runs a single time even
        // if it leads back here.
        if (act) std::exchange(act, nullptr)();
    }
};

// A hook that changes which components are active, while the frame walks them: what it turns
// off ahead is passed by, what it turns on ahead is reached, what is behind waits for the next
// frame, and the walk loses no one.
TEST_F(HooksTest, ChangesMadeDuringTheWalkOfPerFrameHooksTakeEffectWhereTheWalkIs) {
    struct Case {
        const char* change;
        std::function<void(Actor& first, Actor& middle, Actor& last)> act;  // run by middle
        std::vector<std::string> frame;                                     // updates of that frame
        std::vector<std::string> next;
    };
    const Case cases[] = {
        {"a later one disabled", [](Actor&, Actor&, Actor& last) { last.SetEnabled(false); },
         {"a:update", "b:update"}, {"a:update", "b:update"}},
        {"a later one deactivated", [](Actor&, Actor&, Actor& last) { last.Object().SetActive(false); },
         {"a:update", "b:update"}, {"a:update", "b:update"}},
        {"a later one destroyed", [](Actor&, Actor&, Actor& last) { last.Destroy(); },
         {"a:update", "b:update"}, {"a:update", "b:update"}},
        {"itself disabled", [](Actor&, Actor& middle, Actor&) { middle.SetEnabled(false); },
         {"a:update", "b:update", "c:update"}, {"a:update", "c:update"}},
        {"an earlier one disabled", [](Actor& first, Actor&, Actor&) { first.SetEnabled(false); },
         {"a:update", "b:update", "c:update"}, {"b:update", "c:update"}},
        {"an earlier one turned off and on",
         [](Actor& first, Actor&, Actor&) {
             first.SetEnabled(false);
             first.SetEnabled(true);
         },
         {"a:update", "b:update", "c:update"}, {"a:update", "b:update", "c:update"}},
    };
    for (const auto& c : cases) {
        std::vector<std::shared_ptr<Actor>> actors;
        for (const char* name : {"a", "b", "c"}) {
            auto actor = engine().CreateObject(name)->AddComponent<Actor>();
            actor->name = name;
            actors.push_back(actor);
        }
        // Gets the start hooks out of the way, so that the frames compared below contain updates
        // for everyone who is active.
        engine().RunFrame();  // all started
        std::vector<std::string> updates;
        for (auto& actor : actors) actor->journal = &updates;
        actors[1]->act = [&] { c.act(*actors[0], *actors[1], *actors[2]); };
        // Keeps the update entries, dropping late, enable, disable and others, then hands the list
        // over and leaves `updates` empty for the next frame.
        const auto onlyUpdates = [&] {
            std::erase_if(updates, [](const std::string& entry) { return !entry.ends_with(":update"); });
            return std::exchange(updates, {});
        };
        engine().RunFrame();
        EXPECT_EQ(onlyUpdates(), c.frame) << c.change;
        engine().RunFrame();
        EXPECT_EQ(onlyUpdates(), c.next) << c.change;
        // The destroy hooks still write to `updates`, which ends with this pass of the loop, so
        // the actors have to be destroyed and a frame run before then.
        for (auto& actor : actors) actor->Object().Destroy();
        engine().RunFrame();
    }
}

// Within the walk, a started component that an earlier hook switches back on is reached.
TEST_F(HooksTest, AComponentSwitchedBackOnAheadOfTheWalkRunsInTheSameFrame) {
    auto first = engine().CreateObject("a")->AddComponent<Actor>();
    auto second = engine().CreateObject("b")->AddComponent<Actor>();
    first->journal = second->journal = &journal;
    first->name = "a";
    second->name = "b";
    engine().RunFrame();
    // Switched off for one whole frame after it has started, so that turning it on later needs no
    // start hook.
    second->Object().SetActive(false);
    engine().RunFrame();
    journal.clear();
    first->act = [&] { second->Object().SetActive(true); };
    engine().RunFrame();
    // `b` is enabled in the middle of the update of `a`, then takes part in the rest of the frame,
    // late hook included.
    EXPECT_THAT(journal, ElementsAre("a:update", "b:enable", "b:update", "a:late", "b:late"));
}

/// A recorder of another kind, to tell kinds apart.
class OtherRecorder : public Recorder {};

TEST_F(HooksTest, ComponentLookupsFindTheAskedKindAndItsDerivedKindsOnly) {
    auto object = engine().CreateObject("o");
    auto plain = object->AddComponent<Component>();
    auto other = object->AddComponent<OtherRecorder>();
    auto journalled = object->AddComponent<JournalRecorder>(journal);
    // Asked twice each: the second answer comes from what the first found out.
    for (int pass = 0; pass < 2; ++pass) {
        // The first match in the order of adding wins, so asking for the base kind gives `other`
        // and not `journalled`.
        EXPECT_EQ(object->GetComponent<Recorder>(), other);
        EXPECT_EQ(object->GetComponent<JournalRecorder>(), journalled);
        EXPECT_EQ(object->FindComponent<OtherRecorder>(), other.get());
        EXPECT_EQ(object->GetComponents<Recorder>().size(), 2u);
        // Every component is a Component, so the first one added is the answer.
        EXPECT_EQ(object->GetComponent<Component>(), plain);
        EXPECT_EQ(plain->As<Recorder>(), nullptr);
        EXPECT_EQ(journalled->As<OtherRecorder>(), nullptr);
    }
    // No frame runs after this, so an answer remembered from the lookups above must already give
    // way to the next match.
    other->Destroy();
    EXPECT_EQ(object->GetComponent<Recorder>(), journalled);
}

}  // namespace
