/*
 * Turns small JSON templates into object trees and checks field values, hook order, trees built
 * ahead of their placing, and the errors for bad input. Templates are written to a temporary
 * directory that serves as the resource root and are loaded by path without the extension. One
 * component type records what its creation hook finds; the other writes its hooks into a journal
 * owned by the fixture, reached through a static pointer that set-up and tear-down must keep in
 * step with the running test.
 */
#include <gmock/gmock.h>

#include "engine_fixture.h"
#include "temp_dir.h"

namespace {

using engine::Component;
using testing_support::EngineTest;
using testing_support::TempDir;

/// A component with fields of several kinds; notes what it saw when it was created.
class Spinner : public Component {
public:
    float speed = 1;
    int turns = 0;
    std::string label;
    glm::vec3 axis{0, 1, 0};
    // Starts at -1, which cannot be mistaken for the default speed of 1 or the template's 2.5, so
    // a creation hook that did not run shows up.
    float speedSeenAtCreation = -1;
    bool childSeenAtCreation = false;

protected:
    void OnCreate() override {
        speedSeenAtCreation = speed;
        childSeenAtCreation = Object().FindChild("wheel") != nullptr;
    }
};

/// Writes "<name>:<hook>" into the journal for each hook it receives, and counts its end.
class Noter : public Component {
public:
    // Static, so that components made from JSON reach the journal without being handed it. While
    // it is null, hooks leave no trace.
    static inline std::vector<std::string>* journal = nullptr;
    // Counts destructor runs, not OnDestroy calls, which lets a test see a tree freed without
    // hooks.
    static inline int gone = 0;
    std::string name;
    // The default argument lets a Noter be made without a name, which the registered field then
    // fills in; AddComponent can pass one directly.
    explicit Noter(std::string n = "") : name(std::move(n)) {}
    ~Noter() override { ++gone; }

protected:
    void Note(const char* hook) {
        if (journal != nullptr) journal->push_back(name + ":" + hook);
    }
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnStart() override { Note("start"); }
    void OnUpdate() override { Note("update"); }
    void OnDestroy() override { Note("destroy"); }
};

class TemplatesTest : public EngineTest {
protected:
    TempDir assets;
    engine::Templates& templates() { return engine().GetTemplates(); }

    void SetUp() override {
        engine().GetResources().SetRoots({assets.Path()});
        // JSON keys are matched against these names; a key that is not registered for the type
        // makes the template fail, as the unknown-field case below shows.
        engine().GetComponentRegistry()
            .Register<Spinner>("Spinner")
            .Field("speed", &Spinner::speed)
            .Field("turns", &Spinner::turns)
            .Field("label", &Spinner::label)
            .Field("axis", &Spinner::axis);
        engine().GetComponentRegistry().Register<Noter>("Noter").Field("name", &Noter::name);
        Noter::journal = &journal;
        Noter::gone = 0;
    }
    void TearDown() override {
        // The base goes first, while the journal can still take entries from hooks it sets off;
        // the pointer is then cleared because the vector dies with the fixture.
        EngineTest::TearDown();
        Noter::journal = nullptr;
    }

    std::vector<std::string> journal;
    // A root with a component, an active child and an inactive one, each with one.
    std::shared_ptr<const engine::Template> NotedTree() {
        assets.Write("coin.json", R"({"components": [{"type": "Noter", "name": "root"}], "children": [
            {"name": "glint", "components": [{"type": "Noter", "name": "glint"}]},
            {"name": "off", "active": false, "components": [{"type": "Noter", "name": "off"}]}]})");
        return templates().Load("coin");
    }
};

TEST_F(TemplatesTest, InstantiatesNestedChildrenWithTheirComponentFields) {
    assets.Write("Game/Prefabs/car.json", R"({
        "layer": "Hazard", "tag": "Car", "position": [1, 2, 3], "rotation": [0, 90, 0],
        "components": [{"type": "Spinner", "speed": 2.5, "label": "front", "axis": [1, 0, 0]}],
        "children": [
            {"name": "wheel", "scale": 0.5, "position": [0, 0, 1],
             "children": [{"name": "cap", "active": false,
                           "components": [{"type": "Spinner", "turns": 4, "enabled": false}]}]}
        ]
    })");
    auto car = templates().Instantiate("Game/Prefabs/car");
    ASSERT_NE(car, nullptr);
    // The JSON gives the root no name, so it takes the last part of the path.
    EXPECT_EQ(car->Name(), "car");
    EXPECT_EQ(car->Tag(), "Car");
    EXPECT_EQ(engine().GetLayers().Name(car->Layer()), "Hazard");
    auto spinner = car->GetComponent<Spinner>();
    ASSERT_NE(spinner, nullptr);
    EXPECT_FLOAT_EQ(spinner->speed, 2.5f);
    EXPECT_EQ(spinner->label, "front");
    EXPECT_EQ(spinner->axis, glm::vec3(1, 0, 0));
    EXPECT_FLOAT_EQ(spinner->speedSeenAtCreation, 2.5f) << "fields are set before the creation hook";
    EXPECT_TRUE(spinner->childSeenAtCreation) << "the tree is built before the creation hook";

    auto* wheel = car->FindChild("wheel");
    ASSERT_NE(wheel, nullptr);
    // The car is turned 90 degrees about y: the wheel's local +z points along world +x.
    const glm::vec3 wheelWorld = wheel->GetTransform().Position();
    // Local (0, 0, 1) turns into (1, 0, 0), and adding the car's (1, 2, 3) gives (2, 2, 3). The
    // wheel's scale of 0.5 does not touch its own position.
    EXPECT_NEAR(wheelWorld.x, 2, 1e-5);
    EXPECT_NEAR(wheelWorld.z, 3, 1e-5);
    auto* cap = car->FindByPath("wheel/cap");
    ASSERT_NE(cap, nullptr);
    EXPECT_FALSE(cap->ActiveSelf());
    auto capSpinner = cap->GetComponent<Spinner>();
    EXPECT_EQ(capSpinner->turns, 4);
    EXPECT_FALSE(capSpinner->Enabled());
}

TEST_F(TemplatesTest, EachInstanceIsItsOwnTree) {
    assets.Write("coin.json", R"({"components": [{"type": "Spinner"}]})");
    auto tmpl = templates().Load("coin");
    ASSERT_NE(tmpl, nullptr);
    auto parent = engine().CreateObject("segment");
    auto a = templates().Instantiate(*tmpl, parent.get());
    auto b = templates().Instantiate(*tmpl, parent.get());
    EXPECT_NE(a, b);
    EXPECT_EQ(parent->Children().size(), 2u);
    EXPECT_NE(a->GetComponent<Spinner>(), b->GetComponent<Spinner>());
}

TEST_F(TemplatesTest, ATreeBuiltAheadStaysOutOfTheSceneAndTakesItsPlaceInCreationOrderWhenPlaced) {
    auto tmpl = NotedTree();
    ASSERT_NE(tmpl, nullptr);
    auto ahead = templates().BuildAhead(*tmpl);
    ASSERT_TRUE(ahead);
    engine().RunFrame();
    EXPECT_TRUE(engine().Roots().empty());
    EXPECT_EQ(engine().FindObject("glint"), nullptr);
    EXPECT_TRUE(journal.empty());

    // Made after the tree was built, but before it is placed: it comes first in every order.
    engine().CreateObject("before")->AddComponent<Noter>("before");
    journal.clear();
    auto coin = templates().Place(ahead);
    ASSERT_NE(coin, nullptr);
    // Place empties the handle it is given; a second call with the empty handle returns null.
    EXPECT_FALSE(ahead);
    EXPECT_EQ(templates().Place(ahead), nullptr);
    // Each object is created and enabled before the next one is reached; the inactive one gets its
    // creation hook but no enable.
    EXPECT_THAT(journal, testing::ElementsAre("root:create", "root:enable", "glint:create", "glint:enable", "off:create"));
    EXPECT_EQ(engine().Roots().back(), coin);
    EXPECT_TRUE(coin->FindChild("glint")->ActiveInHierarchy());
    EXPECT_FALSE(coin->FindChild("off")->ActiveInHierarchy());

    journal.clear();
    engine().RunFrame();
    // The starts of all active objects come before the first update. "off" appears in neither
    // group.
    EXPECT_THAT(journal, testing::ElementsAre("before:start", "root:start", "glint:start", "before:update", "root:update",
                                              "glint:update"));
}

TEST_F(TemplatesTest, ATreeBuiltAheadAndNeverPlacedGoesWithoutAHook) {
    auto tmpl = NotedTree();
    ASSERT_NE(tmpl, nullptr);
    Noter::gone = 0;  // reading the template tried its fields on instances of its own
    {
        auto ahead = templates().BuildAhead(*tmpl);
        ASSERT_TRUE(ahead);
        auto moved = std::move(ahead);
        moved = templates().BuildAhead(*tmpl);  // the first tree goes here
        // The three Noters of the first tree are gone: the assignment freed it, and the moved-from
        // handle had nothing left to free.
        EXPECT_EQ(Noter::gone, 3);
    }
    // Leaving the block frees the second tree: 3 + 3 = 6. The journal stays empty although six
    // destructors ran.
    EXPECT_EQ(Noter::gone, 6);
    EXPECT_TRUE(journal.empty());
}

TEST_F(TemplatesTest, ATreeNamingALayerNotYetNumberedIsNotBuiltAhead) {
    // A layer takes the next free number when first used: building ahead would give it early.
    assets.Write("spark.json", R"({"children": [{"name": "glow", "layer": "Sparkle"}]})");
    auto tmpl = templates().Load("spark");
    ASSERT_NE(tmpl, nullptr);
    EXPECT_FALSE(templates().BuildAhead(*tmpl));
    // Find answers an unknown layer with a negative number and does not assign one; Index does
    // assign one, after which the same template can be built ahead.
    EXPECT_LT(engine().GetLayers().Find("Sparkle"), 0);
    engine().GetLayers().Index("Sparkle");
    EXPECT_TRUE(templates().BuildAhead(*tmpl));
}

TEST_F(TemplatesTest, BrokenTemplatesAreLoggedWithTheirPathAndYieldNothing) {
    struct Case {
        const char* name;
        // Null means that no file is written, which gives the not-found case.
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"missing", nullptr, "not found"},
        {"not-json", R"({"name": "x",)", "not valid JSON"},
        {"not-an-object", R"([1, 2])", "must be a JSON object"},
        {"unknown-type", R"({"components": [{"type": "Teleporter"}]})", "not registered: Teleporter"},
        {"unknown-field", R"({"components": [{"type": "Spinner", "colour": 3}]})", "no field \"colour\""},
        {"bad-field", R"({"components": [{"type": "Spinner", "speed": "fast"}]})", "Spinner.speed"},
        {"bad-child", R"({"children": [{"position": [1, 2]}]})", "/children/0"},
        {"unknown-member", R"({"colour": "red"})", "unknown member"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("Bad/") + c.name;
        if (c.text != nullptr) assets.Write(path + ".json", c.text);
        // One error is expected for each case, so those of the previous case must go.
        log.Clear();
        EXPECT_EQ(templates().Instantiate(path), nullptr);
        EXPECT_TRUE(log.HasError({path, c.reason}));
        EXPECT_EQ(log.ErrorCount(), 1u);
    }
    EXPECT_TRUE(engine().Roots().empty());
}

}  // namespace
