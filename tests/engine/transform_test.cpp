#include <gmock/gmock.h>

#include "engine_fixture.h"

namespace {

using engine::Space;
using engine::Transform;
using testing_support::EngineTest;

void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4);
    EXPECT_NEAR(actual.y, expected.y, 1e-4);
    EXPECT_NEAR(actual.z, expected.z, 1e-4);
}

class TransformTest : public EngineTest {
protected:
    std::shared_ptr<engine::SceneObject> parent = engine().CreateObject("parent");
    std::shared_ptr<engine::SceneObject> child = engine().CreateObject("child", parent.get());
};

TEST_F(TransformTest, WorldValuesComposeThroughTheParent) {
    auto& p = parent->GetTransform();
    p.SetLocalPosition({10, 0, 0});
    p.SetLocalEulerAngles({0, 90, 0});
    p.SetLocalScale({2, 2, 2});
    child->GetTransform().SetLocalPosition({0, 1, 1});
    ExpectNear(child->GetTransform().Position(), {12, 2, 0});

    // The parent faces world +x, at twice the size.
    child->GetTransform().SetPosition({14, 0, 0});
    ExpectNear(child->GetTransform().LocalPosition(), {0, 0, 2});
    ExpectNear(child->GetTransform().InverseTransformPoint({14, 0, 0}), {0, 0, 0});
}

TEST_F(TransformTest, WorldValuesFollowEveryLaterChangeOfAnAncestorOrOfTheParent) {
    auto grandchild = engine().CreateObject("grandchild", child.get());
    grandchild->GetTransform().SetLocalPosition({0, 0, 1});
    ExpectNear(grandchild->GetTransform().Position(), {0, 0, 1});
    parent->GetTransform().SetLocalPosition({5, 0, 0});
    ExpectNear(grandchild->GetTransform().Position(), {5, 0, 1});
    child->GetTransform().Rotate({0, 1, 0}, 90);
    ExpectNear(grandchild->GetTransform().Position(), {6, 0, 0});
    auto other = engine().CreateObject("other");
    other->GetTransform().SetLocalPosition({0, 3, 0});
    grandchild->SetParent(other.get(), false);
    ExpectNear(grandchild->GetTransform().Position(), {0, 3, 1});
}

TEST_F(TransformTest, TranslateMovesAlongOwnOrWorldAxes) {
    auto& t = child->GetTransform();
    t.SetLocalEulerAngles({0, 90, 0});  // own forward is world +x
    t.Translate({0, 0, 1});
    ExpectNear(t.Position(), {1, 0, 0});
    t.Translate({0, 0, 1}, Space::World);
    ExpectNear(t.Position(), {1, 0, 1});
}

TEST_F(TransformTest, RotateTurnsAboutOwnOrWorldAxis) {
    auto& t = child->GetTransform();
    t.Rotate({0, 1, 0}, 90);
    ExpectNear(t.Forward(), {1, 0, 0});
    t.Rotate({1, 0, 0}, 90);  // own right is now world -z: forward turns down
    ExpectNear(t.Forward(), {0, -1, 0});
    t.SetLocalRotation({1, 0, 0, 0});
    t.Rotate({0, 0, 1}, 90, Space::World);
    ExpectNear(t.Up(), {-1, 0, 0});
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
    const glm::vec3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {10, 200, 300}, {350, 90.5f, 12}};
    for (glm::vec3 angles : cases) {
        SCOPED_TRACE(testing::Message() << angles.x << "," << angles.y << "," << angles.z);
        const glm::quat q = Transform::QuatFromEuler(angles);
        const glm::quat back = Transform::QuatFromEuler(Transform::EulerFromQuat(q));
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5);
    }
    ExpectNear(Transform::EulerFromQuat(Transform::QuatFromEuler({-30, 0, 0})), {330, 0, 0});
}

TEST_F(TransformTest, ReparentingKeepsLocalOrWorldPoseAsAsked) {
    parent->GetTransform().SetLocalPosition({5, 0, 0});
    auto other = engine().CreateObject("other");
    child->GetTransform().SetLocalPosition({1, 0, 0});
    child->SetParent(other.get(), true);
    ExpectNear(child->GetTransform().Position(), {6, 0, 0});
    child->SetParent(parent.get(), false);
    ExpectNear(child->GetTransform().Position(), {11, 0, 0});
}

}  // namespace
