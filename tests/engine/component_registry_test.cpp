/*
 * Calls component methods by their registered names and checks, by the returned count and by what
 * each listener wrote down, which components were reached. Methods must be registered before they
 * can be invoked.
 */
#include <gmock/gmock.h>

#include "engine/component_registry.h"
#include "engine_fixture.h"

namespace {

using testing::ElementsAre;
using testing_support::EngineTest;

class Listener : public engine::Component {
public:
    std::vector<std::string> heard;
    void Hear(const std::string& text) { heard.push_back(text); }
    void Ping() { heard.push_back("ping"); }
};

// Shares the object with the listeners but is never registered, so calls have to pass it by
// without counting it.
class Bystander : public engine::Component {};

using ComponentRegistryTest = EngineTest;

TEST_F(ComponentRegistryTest, MethodsAreCalledByNameOnActiveEnabledComponentsOnly) {
    auto& registry = engine().GetComponentRegistry();
    registry.Register<Listener>("Listener").Method("Hear", &Listener::Hear).Method("Ping", &Listener::Ping);
    auto object = engine().CreateObject("receiver");
    object->AddComponent<Bystander>();
    auto first = object->AddComponent<Listener>();
    auto second = object->AddComponent<Listener>();

    EXPECT_EQ(registry.Invoke(*object, "Hear", "hello"), 2);
    EXPECT_EQ(registry.Invoke(*object, "Ping"), 2);
    // A name nobody registered reaches no one and returns 0.
    EXPECT_EQ(registry.Invoke(*object, "Shout", "x"), 0);
    second->SetEnabled(false);
    EXPECT_EQ(registry.Invoke(*object, "Hear", "again"), 1);
    object->SetActive(false);
    EXPECT_EQ(registry.Invoke(*object, "Hear", "unheard"), 0);

    EXPECT_THAT(first->heard, ElementsAre("hello", "ping", "again"));
    EXPECT_THAT(second->heard, ElementsAre("hello", "ping"));
}

}  // namespace
