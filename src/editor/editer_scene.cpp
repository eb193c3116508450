#include "editor/editer_scene.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "editor/editer_view.h"
#include "editor/layout_test_run.h"
#include "engine/app_context.h"
#include "engine/camera.h"
#include "engine/component_registry.h"
#include "engine/scene_object.h"
#include "ui/packages.h"
#include "ui/ui_panel.h"

namespace parkour {

namespace {

constexpr const char* kPackage = "Game/UI/Editer";

// Lanes are 2.5 apart and columns 10: stretched across, the lanes get cells a finger can hit on
// a portrait screen. The marker templates are drawn for this stretch.
constexpr float kLaneStretch = 4.5f;
// The camera looks down the road from behind column 0, tilted so that the height of a marker
// (the coin arc floats above the line) shows.
constexpr float kTiltDegrees = 35.0f;
constexpr float kHalfHeight = 50.0f;
// The point of the grid's plane at the screen's centre: the grid sits right of the type list.
constexpr glm::vec3 kLookAt{7.0f, 4.0f, -9.0f};
constexpr float kDistance = 120.0f;

}  // namespace

void RegisterEditorComponents(engine::ComponentRegistry& registry) {
    registry.Register<EditerView>("EditerView").Field("currentType", &EditerView::currentType);
}

std::shared_ptr<EditerView> BuildEditerScene(engine::AppContext& context) {
    auto& engine = context.GetEngine();
    context.Single<ui::UiPackages>().AddPackage(kPackage);

    auto cameraObject = engine.CreateObject("Main Camera");
    const float tilt = glm::radians(kTiltDegrees);
    const glm::vec3 forward{-std::sin(tilt), -std::cos(tilt), 0.0f};
    const glm::vec3 up{-std::cos(tilt), std::sin(tilt), 0.0f};
    const glm::vec3 right = glm::cross(up, forward);  // world +z: lane 0 on the left
    cameraObject->GetTransform().SetLocalRotation(glm::quat_cast(glm::mat3(right, up, forward)));
    cameraObject->GetTransform().SetLocalPosition(kLookAt - forward * kDistance);
    auto camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicHalfHeight = kHalfHeight;
    camera->nearPlane = 1.0f;
    camera->farPlane = 400.0f;
    camera->main = true;

    auto editer = engine.CreateObject("editer");
    editer->GetTransform().SetLocalScale({1.0f, 1.0f, kLaneStretch});

    auto viewObject = engine.CreateObject("EditerView");
    auto panel = viewObject->AddComponent<ui::UiPanel>();
    panel->packageName = "Editer";
    panel->componentName = "Editer";
    auto view = viewObject->AddComponent<EditerView>();
    view->editer = editer;
    view->gridCamera = cameraObject;

    // The test run's own panel, a bar over the run; shown only while one plays.
    auto runObject = engine.CreateObject("TestRun");
    auto runPanel = runObject->AddComponent<ui::UiPanel>();
    runPanel->packageName = "Editer";
    runPanel->componentName = "TestRun";
    runPanel->SetEnabled(false);
    view->testRun = runObject->AddComponent<LayoutTestRun>();
    return view;
}

EditerView* FindEditerView(engine::AppContext& context) {
    auto* object = context.GetEngine().FindObject("EditerView");
    if (object == nullptr) return nullptr;
    return object->GetComponent<EditerView>().get();
}

}  // namespace parkour
