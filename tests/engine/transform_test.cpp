/*
 * Checks how positions, rotations and matrices compose through parent chains, and that values kept
 * between reads follow later changes. The fixture gives each test a parent with one child, both at
 * the origin until moved. Most expected values are worked out by hand, with +z as forward and a 90
 * degree turn about y taking it to +x. One test multiplies the local matrices afresh instead, and
 * the last compares stamps from before and after a change.
 */
#include <gmock/gmock.h>

#include <functional>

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
    // Members are initialised in the order they are declared, so the parent must stay above the
    // child that is made under it.
    std::shared_ptr<engine::SceneObject> parent = engine().CreateObject("parent");
    std::shared_ptr<engine::SceneObject> child = engine().CreateObject("child", parent.get());
};

TEST_F(TransformTest, WorldValuesComposeThroughTheParent) {
    auto& p = parent->GetTransform();
    p.SetLocalPosition({10, 0, 0});
    p.SetLocalEulerAngles({0, 90, 0});
    p.SetLocalScale({2, 2, 2});
    child->GetTransform().SetLocalPosition({0, 1, 1});
    // Scale first, then turn, then offset: (0, 1, 1) becomes (0, 2, 2), then (2, 2, 0), then (12,
    // 2, 0).
    ExpectNear(child->GetTransform().Position(), {12, 2, 0});

    // The parent faces world +x, at twice the size.
    child->GetTransform().SetPosition({14, 0, 0});
    // The same steps undone: (14, 0, 0) less the parent's (10, 0, 0) is (4, 0, 0), turned back (0,
    // 0, 4), halved (0, 0, 2).
    ExpectNear(child->GetTransform().LocalPosition(), {0, 0, 2});
    ExpectNear(child->GetTransform().InverseTransformPoint({14, 0, 0}), {0, 0, 0});
}

TEST_F(TransformTest, WorldValuesFollowEveryLaterChangeOfAnAncestorOrOfTheParent) {
    auto grandchild = engine().CreateObject("grandchild", child.get());
    grandchild->GetTransform().SetLocalPosition({0, 0, 1});
    // Reading here gives a kept value the chance to go stale; without it the checks below would
    // prove less.
    ExpectNear(grandchild->GetTransform().Position(), {0, 0, 1});
    parent->GetTransform().SetLocalPosition({5, 0, 0});
    ExpectNear(grandchild->GetTransform().Position(), {5, 0, 1});
    child->GetTransform().Rotate({0, 1, 0}, 90);
    // The child's turn carries the grandchild's offset from (0, 0, 1) to (1, 0, 0), which is added
    // to (5, 0, 0).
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
    // A turn about world x would have left forward at (1, 0, 0), so this tells the two spaces
    // apart.
    ExpectNear(t.Forward(), {0, -1, 0});
    // glm takes w first, so this is the identity and clears both turns.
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
        // Different angles can describe one rotation, so rotations are compared, not angles. A
        // quaternion and its negative are the same rotation, hence the absolute value.
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5);
    }
    // Angles come back wrapped upwards: -30 is read as 330.
    ExpectNear(Transform::EulerFromQuat(Transform::QuatFromEuler({-30, 0, 0})), {330, 0, 0});
}

TEST_F(TransformTest, ReparentingKeepsLocalOrWorldPoseAsAsked) {
    parent->GetTransform().SetLocalPosition({5, 0, 0});
    auto other = engine().CreateObject("other");
    child->GetTransform().SetLocalPosition({1, 0, 0});
    child->SetParent(other.get(), true);
    ExpectNear(child->GetTransform().Position(), {6, 0, 0});
    child->SetParent(parent.get(), false);
    // Keeping the world pose made the local x 6, since "other" stands at the origin; keeping that
    // local value under the parent at 5 gives 11.
    ExpectNear(child->GetTransform().Position(), {11, 0, 0});
}


// The world values kept between calls, against the product of the local matrices up the chain
// taken afresh, after each kind of change above a transform whose values were read before it.
TEST_F(TransformTest, KeptWorldValuesFollowEveryChangeAboveThem) {
    auto other = engine().CreateObject("other");
    other->GetTransform().SetLocalPosition({0, 3, 0});
    other->GetTransform().SetLocalEulerAngles({0, 0, 90});
    auto grandchild = engine().CreateObject("grandchild", child.get());
    grandchild->GetTransform().SetLocalPosition({0, 0, 1});
    struct Case {
        const char* change;
        std::function<void()> apply;
    };
    // The changes run in this order and build on each other: by the last one the grandchild sits
    // directly under the parent and so is destroyed with it.
    const Case cases[] = {
        {"the grandparent moved", [&] { parent->GetTransform().SetLocalPosition({5, 0, 0}); }},
        {"the grandparent scaled", [&] { parent->GetTransform().SetLocalScale({2, 1, 1}); }},
        {"the parent turned", [&] { child->GetTransform().Rotate({0, 1, 0}, 90); }},
        {"the parent moved under another object", [&] { child->SetParent(other.get(), false); }},
        {"the parent moved keeping its world pose", [&] { child->SetParent(parent.get(), true); }},
        {"moved itself under the grandparent", [&] { grandchild->SetParent(parent.get(), false); }},
        {"its parent destroyed with it", [&] {
             parent->Destroy();
             engine().RunFrame();
         }},
    };
    for (const auto& c : cases) {
        // Read the middle of the chain as well, so that it is kept too.
        for (auto* t : {&child->GetTransform(), &grandchild->GetTransform()}) {
            (void)t->LocalToWorld();
            (void)t->Rotation();
        }
        c.apply();
        glm::mat4 expected = grandchild->GetTransform().LocalMatrix();
        glm::quat turn = grandchild->GetTransform().LocalRotation();
        // Ancestors multiply from the left, nearest first. The rotation is gathered separately as
        // quaternions, because the matrix product also carries scale. The walk uses whatever
        // parents are left, so it also holds after the destruction.
        for (auto* above = grandchild->Parent(); above != nullptr; above = above->Parent()) {
            expected = above->GetTransform().LocalMatrix() * expected;
            turn = above->GetTransform().LocalRotation() * turn;
        }
        EXPECT_NEAR(std::abs(glm::dot(grandchild->GetTransform().Rotation(), turn)), 1.0f, 1e-5) << c.change;
        const glm::mat4 kept = grandchild->GetTransform().LocalToWorld();
        for (int column = 0; column < 4; ++column) {
            for (int row = 0; row < 4; ++row) EXPECT_NEAR(kept[column][row], expected[column][row], 1e-5) << c.change;
        }
        const glm::vec3 point{1, 2, 3};
        ExpectNear(grandchild->GetTransform().InverseTransformPoint(grandchild->GetTransform().TransformPoint(point)), point);
    }
}

// Only what moves an object's meshes away from its origin changes its extent stamp.
TEST_F(TransformTest, TheExtentStampChangesWithMovesScalingAndTheTreeBelowButNotWithTurnsOrItsOwnPose) {
    auto grandchild = engine().CreateObject("grandchild", child.get());
    struct Case {
        const char* change;
        std::function<void()> apply;
        bool changes;
    };
    // Changes add up from case to case, so each is compared with a stamp taken just before it. The
    // parent's own move and scaling leave the stamp alone, while a descendant's change it.
    const Case cases[] = {
        {"a descendant moved", [&] { grandchild->GetTransform().SetLocalPosition({1, 0, 0}); }, true},
        {"a descendant scaled", [&] { grandchild->GetTransform().SetLocalScale({2, 2, 2}); }, true},
        {"a descendant turned", [&] { grandchild->GetTransform().Rotate({0, 1, 0}, 30); }, false},
        {"itself turned", [&] { parent->GetTransform().SetLocalEulerAngles({0, 45, 0}); }, false},
        {"itself moved", [&] { parent->GetTransform().SetLocalPosition({0, 3, 0}); }, false},
        {"itself scaled", [&] { parent->GetTransform().SetLocalScale({3, 3, 3}); }, false},
        {"a component added below", [&] { grandchild->AddComponent<engine::Component>(); }, true},
        {"a child added below", [&] { engine().CreateObject("new", grandchild.get()); }, true},
        {"a child taken away", [&] { grandchild->SetParent(nullptr); }, true},
        {"deactivated", [&] { child->SetActive(false); }, false},
    };
    for (const auto& c : cases) {
        const auto before = parent->ExtentStamp();
        c.apply();
        // Stamps are compared for inequality alone, so nothing here depends on how they are
        // numbered.
        EXPECT_EQ(parent->ExtentStamp() != before, c.changes) << c.change;
    }
}

}  // namespace
