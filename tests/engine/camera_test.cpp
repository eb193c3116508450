/*
 * Checks the camera's mapping between screen pixels and the world in both directions, against
 * values worked out from the view angle and the screen size. Tests place a camera on a new object,
 * ask it for rays or screen points and compare the two ways with each other. The screen is one
 * shared object of the context, so changing its size changes what every camera in the test
 * computes. Further tests send such a ray into the physics world and check how the main camera is
 * chosen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <string>

#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/physics_world.h"
#include "engine/screen.h"
#include "engine/templates.h"
#include "engine_fixture.h"

namespace {

using engine::Camera;
using engine::Screen;
using testing_support::EngineTest;

class CameraTest : public EngineTest {
public:
    // The engine keeps the new object alive, so a caller may drop the result and still reach the
    // camera through Camera::Main(). The order of calls matters to tests of the main camera, since
    // the first suitable one wins.
    std::shared_ptr<Camera> MakeCamera(glm::vec3 position, glm::vec3 euler = {0, 0, 0}, bool main = true) {
        auto object = engine().CreateObject("camera");
        object->GetTransform().SetPosition(position);
        object->GetTransform().SetEulerAngles(euler);
        auto camera = object->AddComponent<Camera>();
        camera->main = main;
        return camera;
    }
    Screen& screen() { return context().Single<Screen>(); }
};

// Half of the 60° vertical view: about 0.577 units up for each unit of depth.
float Tan30() {
    return std::tan(glm::radians(30.0f));
}

TEST_F(CameraTest, ScreenIsPortraitByDefaultAndRefusesAnEmptySize) {
    EXPECT_EQ(screen().Width(), 720);
    EXPECT_EQ(screen().Height(), 1280);
    // A refused size leaves the earlier one in force, so the aspect is never worked out from an
    // empty side.
    EXPECT_FALSE(screen().SetSize(0, 500));  // a minimised window
    EXPECT_EQ(screen().Width(), 720);
    EXPECT_TRUE(screen().SetSize(1280, 720));
    EXPECT_EQ(screen().Height(), 720);
}

struct RayCase {
    const char* name;
    glm::vec2 pixel;
    // Written as the offset at depth 1, which keeps the cases legible; the test scales it to unit
    // length before comparing.
    glm::vec3 direction;  // not normalised
};

class CameraRayTest : public CameraTest, public ::testing::WithParamInterface<RayCase> {};

// A 60° vertical view over 720 x 1280: the top edge is tan 30° above the axis, the right edge
// tan 30° × 720/1280 to the right; pixel y grows downwards.
TEST_P(CameraRayTest, RayFromScreenGoesThroughThePixel) {
    auto camera = MakeCamera({0, 0, -10});
    const auto ray = camera->RayFromScreen(GetParam().pixel);
    const glm::vec3 expected = glm::normalize(GetParam().direction);
    EXPECT_NEAR(ray.direction.x, expected.x, 1e-4f);
    EXPECT_NEAR(ray.direction.y, expected.y, 1e-4f);
    EXPECT_NEAR(ray.direction.z, expected.z, 1e-4f);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // The ray starts on the near plane, 0.3 in front of the camera.
    EXPECT_NEAR(ray.origin.z, -10 + 0.3f, 1e-4f);
}

// Pixels run from edge to edge, 0 to 720 and 0 to 1280, with the centre at (360, 640). The factor
// 0.5625 is 720 / 1280, so the right edge lies 0.577 * 0.5625 = 0.325 to the side at depth 1. The
// names become test name suffixes and so must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Camera, CameraRayTest,
    ::testing::Values(RayCase{"Centre", {360, 640}, {0, 0, 1}}, RayCase{"TopEdge", {360, 0}, {0, Tan30(), 1}},
                      RayCase{"BottomEdge", {360, 1280}, {0, -Tan30(), 1}},
                      RayCase{"RightEdge", {720, 640}, {Tan30() * 0.5625f, 0, 1}},
                      RayCase{"TopLeftCorner", {0, 0}, {-Tan30() * 0.5625f, Tan30(), 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraTest, ScreenSizeSetsTheAspect) {
    auto camera = MakeCamera({0, 0, 0});
    // Resized after the camera was made: the aspect has to be taken from the screen when the ray
    // is asked for. At 1280 x 720 the right edge lies 0.577 * 1.778 = 1.026 to the side.
    ASSERT_TRUE(screen().SetSize(1280, 720));
    const auto ray = camera->RayFromScreen({1280, 360});
    EXPECT_NEAR(ray.direction.x / ray.direction.z, Tan30() * 1280.0f / 720.0f, 1e-4f);
}

TEST_F(CameraTest, ToScreenPlacesPointsWithYDown) {
    auto camera = MakeCamera({0, 0, -10});
    const glm::vec3 ahead = camera->ToScreen({0, 0, 0});
    EXPECT_NEAR(ahead.x, 360, 1e-3f);
    EXPECT_NEAR(ahead.y, 640, 1e-3f);
    // The third value is the depth in front of the camera, here from z = -10 to 0; it turns
    // negative for points behind.
    EXPECT_NEAR(ahead.z, 10, 1e-4f);

    const glm::vec3 upRight = camera->ToScreen({1, 1, 0});
    EXPECT_GT(upRight.x, 360);
    EXPECT_LT(upRight.y, 640);
    // tan of the half view at depth 10 is 5.77 units: one unit up is 640 / 5.77 pixels up.
    EXPECT_NEAR(upRight.y, 640 - 640 / (10 * Tan30()), 0.01f);

    EXPECT_LT(camera->ToScreen({0, 0, -20}).z, 0) << "behind the camera";
}

TEST_F(CameraTest, ScreenPointAndRayAgreeForATurnedCamera) {
    auto camera = MakeCamera({3, 5, -10}, {20, -15, 0});  // looking down and to the left
    for (const glm::vec3 point : {glm::vec3(0, 0, 0), glm::vec3(-4, 1, 6), glm::vec3(2, -3, 20)}) {
        const glm::vec3 screen = camera->ToScreen(point);
        ASSERT_GT(screen.z, 0);
        const auto ray = camera->RayFromScreen({screen.x, screen.y});
        const glm::vec3 toPoint = point - ray.origin;
        // Distance of the point from the ray: the part of the offset that lies along the ray is
        // taken away and the length of the rest remains. This relies on the direction having unit
        // length.
        const float off = glm::length(toPoint - ray.direction * glm::dot(toPoint, ray.direction));
        EXPECT_LT(off, 1e-3f) << point.x << "," << point.y << "," << point.z;
    }
}

// The map editor's click: from the pointer through the main camera to the cube under it.
TEST_F(CameraTest, ClickOnScreenHitsTheBoxInFrontOfTheCamera) {
    // Pitched 20° down from a height of 5, the view axis is at about -0.46 when it reaches the
    // cube's depth, 15 units ahead, so the cube is well within the picture.
    MakeCamera({0, 5, -10}, {20, 0, 0});
    auto cube = engine().CreateObject("cube");
    cube->SetTag("Cube");
    cube->GetTransform().SetPosition({2, 0, 5});
    cube->AddComponent<engine::BoxCollider>();
    auto& world = context().Single<engine::PhysicsWorld>();

    Camera* main = Camera::Main();
    ASSERT_NE(main, nullptr);
    const glm::vec3 onScreen = main->ToScreen({2, 0, 5});
    // No frame has run since the cube was made, so the ray must find the collider at the position
    // just set.
    const auto hit = world.CastRay(main->RayFromScreen({onScreen.x, onScreen.y}), 2147483648.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->tag, "Cube");
    EXPECT_EQ(hit->object, cube.get());

    EXPECT_FALSE(world.CastRay(main->RayFromScreen({10, 10}), 2147483648.0f)) << "a click beside it";
}

// The answer follows the present state at each call: deactivating the object or disabling the
// component passes the role on, and reactivating the first camera gives it back.
TEST_F(CameraTest, MainIsTheFirstActiveCameraMarkedMain) {
    EXPECT_EQ(Camera::Main(), nullptr);
    auto side = MakeCamera({0, 0, 0}, {}, false);
    EXPECT_EQ(Camera::Main(), nullptr) << "a camera not marked main is never the main one";
    auto first = MakeCamera({0, 0, 0});
    auto second = MakeCamera({0, 0, 0});
    EXPECT_EQ(Camera::Main(), first.get());
    first->Object().SetActive(false);
    EXPECT_EQ(Camera::Main(), second.get());
    second->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    first->Object().SetActive(true);
    EXPECT_EQ(Camera::Main(), first.get());
}

TEST_F(CameraTest, TemplateCameraMarkedMainIsTheMainCamera) {
    // The template names its component by the string "Camera", so the type has to be registered
    // before the template is instantiated.
    Camera::Register(engine().GetComponentRegistry());
    std::string error;
    const auto tmpl = engine::Template::Parse(nlohmann::json::parse(R"({
        "name": "RunCamera", "position": [9.06, -1.16, 0],
        "components": [{"type": "Camera", "main": true, "fieldOfView": 45, "nearPlane": 0.1, "farPlane": 200,
                        "orthographic": false, "orthographicHalfHeight": 5}]})"),
                                              "RunCamera", error);
    ASSERT_TRUE(tmpl) << error;
    auto object = engine().GetTemplates().Instantiate(*tmpl);
    ASSERT_NE(Camera::Main(), nullptr);
    EXPECT_EQ(&Camera::Main()->Object(), object.get());
    EXPECT_EQ(Camera::Main()->fieldOfView, 45.0f);
}

// A half height of 5 spreads 10 units over 1280 pixels, 128 pixels to a unit. The top edge is 640
// pixels above the centre, hence 5 units, and the point at y = 5 lands on pixel row 0.
TEST_F(CameraTest, OrthographicRaysRunParallel) {
    auto camera = MakeCamera({0, 0, -10});
    camera->orthographic = true;
    camera->orthographicHalfHeight = 5;
    const auto centre = camera->RayFromScreen({360, 640});
    const auto top = camera->RayFromScreen({360, 0});
    EXPECT_NEAR(top.direction.z, 1.0f, 1e-5f);
    EXPECT_NEAR(top.origin.y - centre.origin.y, 5.0f, 1e-4f);
    EXPECT_NEAR(camera->ToScreen({0, 5, 0}).y, 0.0f, 1e-3f);
}

}  // namespace
