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
    float speedSeenAtCreation = -1;
    bool childSeenAtCreation = false;

protected:
    void OnCreate() override {
        speedSeenAtCreation = speed;
        childSeenAtCreation = Object().FindChild("wheel") != nullptr;
    }
};

class TemplatesTest : public EngineTest {
protected:
    TempDir assets;
    engine::Templates& templates() { return engine().GetTemplates(); }

    void SetUp() override {
        engine().GetResources().SetRoots({assets.Path()});
        engine().GetComponentRegistry()
            .Register<Spinner>("Spinner")
            .Field("speed", &Spinner::speed)
            .Field("turns", &Spinner::turns)
            .Field("label", &Spinner::label)
            .Field("axis", &Spinner::axis);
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

TEST_F(TemplatesTest, BrokenTemplatesAreLoggedWithTheirPathAndYieldNothing) {
    struct Case {
        const char* name;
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
        log.Clear();
        EXPECT_EQ(templates().Instantiate(path), nullptr);
        EXPECT_TRUE(log.HasError({path, c.reason}));
        EXPECT_EQ(log.ErrorCount(), 1u);
    }
    EXPECT_TRUE(engine().Roots().empty());
}

}  // namespace
