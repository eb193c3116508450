/*
 * Exercises an event bus that holds at most one listener for each string key. Registering,
 * replacing and removing decide who holds a key; dispatching, with no argument or one, either
 * calls that listener, finds none, or reports that the shapes differ. The fixture's helpers make
 * listeners that append to one list, so the tests read call order and payloads from it. The last
 * test lets a component made from a template listen on the bus and checks the sound it plays.
 */
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/component_registry.h"
#include "engine/templates.h"
#include "frame/event_behaviour.h"
#include "frame/event_config.h"
#include "frame/event_mgr.h"
#include "frame/frame_components.h"
#include "frame_fixture.h"
#include "ui/ui_root.h"

namespace {

using parkour::DispatchResult;
using parkour::EventConfig;
using parkour::EventMgr;
using testing::ElementsAre;
using testing::IsEmpty;

class EventMgrTest : public frame_testing::FrameTest {
public:
    EventMgr& bus() { return EventMgr::Ins(); }
    std::vector<std::string> calls;
    // The name is copied into the listener because it runs after this call has returned. The
    // listener also holds the fixture's address, so it must not run once the fixture is gone.
    std::function<void()> Plain(std::string name) {
        return [this, name] { calls.push_back(name); };
    }
    std::function<void(int)> WithInt(std::string name) {
        return [this, name](int v) { calls.push_back(name + " " + std::to_string(v)); };
    }
};

TEST_F(EventMgrTest, FirstRegistrationHoldsTheKeyWhateverTheSecondsShape) {
    bus().RegisterEvent(EventConfig::GAME_STOP, Plain("first"));
    bus().RegisterEvent(EventConfig::GAME_STOP, Plain("second"));
    bus().RegisterEvent<int>(EventConfig::GAME_STOP, WithInt("third"));
    EXPECT_EQ(bus().DispachEvent(EventConfig::GAME_STOP), DispatchResult::Delivered);
    // Neither later registration took the key, so the int meets the no-argument listener and is a
    // mismatch.
    EXPECT_EQ(bus().DispachEvent(EventConfig::GAME_STOP, 3), DispatchResult::Mismatch);
    EXPECT_THAT(calls, ElementsAre("first"));
    EXPECT_TRUE(log.HasError({"\"gameStop\" dispatched with int", "not called"}));
}

TEST_F(EventMgrTest, ReplaceOverwritesRemoveFreesTheKeyForTheNextRegistration) {
    const char* key = EventConfig::CHANGE_CURRENT_GLOD;
    bus().RegisterEvent<int>(key, WithInt("old"));
    bus().ReplaceEvent<int>(key, WithInt("new"));
    bus().DispachEvent(key, 1);
    bus().ReplaceEvent(EventConfig::GAME_RESTART, Plain("free key"));  // replace on a free key adds
    bus().DispachEvent(EventConfig::GAME_RESTART);

    bus().RemoveEvent(key);
    EXPECT_EQ(bus().DispachEvent(key, 2), DispatchResult::NoListener);
    bus().RemoveEvent(key);  // nothing there: harmless
    // Had the key still been held, this registration would be ignored and the last dispatch would
    // not give "after remove 3".
    bus().RegisterEvent<int>(key, WithInt("after remove"));
    bus().DispachEvent(key, 3);
    EXPECT_THAT(calls, ElementsAre("new 1", "free key", "after remove 3"));
}

// Argument types are fixed at compile time, so each case carries its own register and dispatch
// calls as functions.
struct ShapeCase {
    const char* name;
    std::function<void(EventMgr&, std::vector<std::string>&)> registerListener;
    std::function<DispatchResult(EventMgr&)> dispatch;
    DispatchResult expected;
};

TEST_F(EventMgrTest, AShapeOrPayloadMismatchIsReportedAndNeverCallsTheListener) {
    const char* key = EventConfig::CHANGE_TIME_NUM;
    // Types must agree: 1.5f is not converted for an int listener, and a missing argument is not
    // filled in. const and reference do not count, so a const int& listener takes an int. The
    // string case pushes its payload, which shows that the value arrived.
    const std::vector<ShapeCase> cases = {
        {"int listener, no-argument dispatch",
         [&](EventMgr& b, auto& c) { b.RegisterEvent<int>(key, [&c](int) { c.push_back("called"); }); },
         [&](EventMgr& b) { return b.DispachEvent(key); }, DispatchResult::Mismatch},
        {"no-argument listener, int dispatch",
         [&](EventMgr& b, auto& c) { b.RegisterEvent(key, [&c] { c.push_back("called"); }); },
         [&](EventMgr& b) { return b.DispachEvent(key, 0); }, DispatchResult::Mismatch},
        {"int listener, float dispatch",
         [&](EventMgr& b, auto& c) { b.RegisterEvent<int>(key, [&c](int) { c.push_back("called"); }); },
         [&](EventMgr& b) { return b.DispachEvent(key, 1.5f); }, DispatchResult::Mismatch},
        {"const-reference listener, int dispatch",
         [&](EventMgr& b, auto& c) { b.RegisterEvent<const int&>(key, [&c](const int&) { c.push_back("called"); }); },
         [&](EventMgr& b) {
             // A named constant is passed, so the payload type has to come out as int even from a
             // const lvalue.
             const int value = 4;
             return b.DispachEvent(key, value);
         },
         DispatchResult::Delivered},
        {"string listener, string dispatch",
         [&](EventMgr& b, auto& c) { b.RegisterEvent<std::string>(key, [&c](std::string s) { c.push_back(s); }); },
         [&](EventMgr& b) { return b.DispachEvent(key, std::string("called")); }, DispatchResult::Delivered},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Empties the bus, since the first registration would otherwise hold the key through the
        // later cases.
        bus().Dispose();
        calls.clear();
        // Errors of earlier cases stay in the log, so the count is compared with where it stood.
        const auto errorsBefore = log.ErrorCount();
        tc.registerListener(bus(), calls);
        EXPECT_EQ(tc.dispatch(bus()), tc.expected);
        if (tc.expected == DispatchResult::Mismatch) {
            EXPECT_THAT(calls, IsEmpty());
            EXPECT_EQ(log.ErrorCount(), errorsBefore + 1);
            EXPECT_TRUE(log.HasError({"changeTimeNum", "int"}));
        } else {
            EXPECT_THAT(calls, ElementsAre("called"));
            EXPECT_EQ(log.ErrorCount(), errorsBefore);
        }
    }
}

TEST_F(EventMgrTest, AKeyNobodyListensToIsQuiet) {
    EXPECT_EQ(bus().DispachEvent(EventConfig::GAME_FAIL_MGR), DispatchResult::NoListener);
    EXPECT_EQ(bus().DispachEvent(EventConfig::CHANGE_CURRENT_DISTANCE, 12), DispatchResult::NoListener);
    EXPECT_THAT(log.lines, IsEmpty());
}

TEST_F(EventMgrTest, AfterDisposeTheBusIsEmptyAndTakesNewListeners) {
    bus().RegisterEvent(EventConfig::GAME_STOP, Plain("before"));
    bus().RegisterEvent<int>(EventConfig::CHANGE_CURRENT_GLOD, WithInt("before"));
    bus().Dispose();
    EXPECT_EQ(EventMgr::Ins().DispachEvent(EventConfig::GAME_STOP), DispatchResult::NoListener);
    EXPECT_EQ(EventMgr::Ins().DispachEvent(EventConfig::CHANGE_CURRENT_GLOD, 1), DispatchResult::NoListener);
    EventMgr::Ins().RegisterEvent(EventConfig::GAME_STOP, Plain("after"));
    EventMgr::Ins().DispachEvent(EventConfig::GAME_STOP);
    EXPECT_THAT(calls, ElementsAre("after"));
}

TEST_F(EventMgrTest, AListenerMayDispatchAndRemoveOrReplaceItsOwnKeyDuringItsCall) {
    // The captured string outlives its own removal only if the bus holds the listener while it runs.
    std::string name = "self-removing";
    bus().RegisterEvent(EventConfig::GAME_STOP, [this, name] {
        bus().RemoveEvent(EventConfig::GAME_STOP);
        bus().DispachEvent(EventConfig::HIDE_AD_VIEW);
        calls.push_back(name);
    });
    bus().RegisterEvent(EventConfig::HIDE_AD_VIEW, Plain("nested"));
    bus().RegisterEvent(EventConfig::GAME_RESTART, [this, name] {
        bus().ReplaceEvent(EventConfig::GAME_RESTART, Plain("replacement"));
        calls.push_back(name + " replaced");
    });
    bus().RegisterEvent(EventConfig::CHANGE_CONTROLLER, [this, name] {
        bus().Dispose();
        calls.push_back(name + " disposed");
    });
    // The first dispatch gives "nested" and then "self-removing", since the inner dispatch
    // finishes first. The second finds the key free and adds nothing.
    bus().DispachEvent(EventConfig::GAME_STOP);
    bus().DispachEvent(EventConfig::GAME_STOP);
    // The listener that replaces itself still runs to its end; its replacement answers from the
    // next dispatch on.
    bus().DispachEvent(EventConfig::GAME_RESTART);
    bus().DispachEvent(EventConfig::GAME_RESTART);
    bus().DispachEvent(EventConfig::CHANGE_CONTROLLER);
    EXPECT_THAT(calls, ElementsAre("nested", "self-removing", "self-removing replaced", "replacement",
                                   "self-removing disposed"));
}

class EventBehaviourTest : public EventMgrTest {
public:
    std::shared_ptr<engine::SceneObject> FromTemplate(const std::string& name) {
        std::string error;
        // The JSON goes straight to the parser with no file behind it; "test/" plus the name
        // serves as the template's path. The name is pasted in unescaped, so it must not hold
        // quotes or backslashes.
        auto tmpl = engine::Template::Parse(
            nlohmann::json::parse(R"({"name": ")" + name + R"(", "components": [{"type": "EventBehaviour"}]})"),
            "test/" + name, error);
        EXPECT_TRUE(tmpl) << error;
        // Null after a parse failure lets the calling test stop at its own ASSERT.
        return tmpl ? engine().GetTemplates().Instantiate(*tmpl) : nullptr;
    }
};

TEST_F(EventBehaviourTest, ClickSoundEventPlaysTheButtonSoundOnceAtHalfVolumeEvenAfterItsObjectIsGone) {
    // Comes before the first template, since one that names an unregistered type is refused.
    parkour::RegisterFrameComponents(engine().GetComponentRegistry());
    assets.Write("Audio/click.wav", frame_testing::Wav(0.1));
    auto& root = context().Single<ui::UiRoot>();
    root.SetButtonSound("Audio/click");

    auto first = FromTemplate("first");
    auto second = FromTemplate("second");
    ASSERT_TRUE(first && second);
    first->Destroy();  // the bus keeps the first behaviour's listener, and it still plays
    engine().RunFrame();

    EXPECT_EQ(bus().DispachEvent(EventConfig::SOUND_CLICK_BTN), DispatchResult::Delivered);
    // Two behaviours were made but one play is heard, because the second found the key taken.
    EXPECT_THAT(heard, ElementsAre("click play Audio/click"));
    EXPECT_FLOAT_EQ(audio().Source(ui::UiRoot::kClickSource).Volume(), 0.5f);

    root.SetButtonSound("");
    bus().DispachEvent(EventConfig::SOUND_CLICK_BTN);
    EXPECT_EQ(heard.size(), 1u) << "no button sound configured: nothing plays";
    EXPECT_EQ(log.ErrorCount(), 0u);
}

}  // namespace
