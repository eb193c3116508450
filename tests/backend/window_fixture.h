#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backend/renderer.h"
#include "backend/window.h"
#include "engine/camera.h"
#include "engine/material.h"
#include "engine/scene_object.h"
#include "engine_fixture.h"
#include "temp_dir.h"

namespace backend_test {

/// A fresh context with a 720 x 1280 window, no frame cap, no vsync and no sound; an asset root
/// of the test's own; and a main camera at (0, 0, -5) looking along +z at the origin.
class WindowTest : public testing_support::EngineTest {
public:
    testing_support::TempDir assets;
    std::unique_ptr<backend::Window> window;

    /// The fixture's window: 720 x 1280, fixed size, no vsync, no frame cap, no sound.
    static backend::WindowOptions Options() {
        backend::WindowOptions options;
        options.width = 720;
        options.height = 1280;
        options.resizable = false;
        options.vsync = false;
        options.frameCap = false;
        options.audio = false;
        return options;
    }

    void SetUp() override {
        engine().GetResources().SetRoots({assets.Path()});
        std::string error;
        window = backend::Window::Open(context(), Options(), error);
        ASSERT_NE(window, nullptr) << error;
        auto cameraObject = engine().CreateObject("camera");
        cameraObject->GetTransform().SetPosition({0, 0, -5});
        camera = cameraObject->AddComponent<engine::Camera>();
        camera->main = true;
    }

    void TearDown() override {
        engine().Shutdown();
        window.reset();
        log.CheckHeard();
    }

    std::shared_ptr<engine::SceneObject> Mesh(engine::MeshKind kind, glm::vec3 position, glm::vec4 color,
                                              float scale = 1) {
        auto object = engine().CreateObject("mesh");
        object->GetTransform().SetPosition(position);
        object->GetTransform().SetLocalScale(glm::vec3(scale));
        auto renderer = object->AddComponent<engine::MeshRenderer>();
        renderer->mesh = kind;
        renderer->SetSharedMaterial(std::make_shared<engine::Material>(color));
        return object;
    }

    /// Runs a frame and returns what it drew.
    backend::Pixels Frame() {
        const auto path = assets.Path() / "frame.png";
        window->RequestScreenshot(path);
        EXPECT_TRUE(window->RunFrame());
        EXPECT_EQ(window->LastScreenshotError(), std::string());
        std::string error;
        auto pixels = backend::LoadPng(path, error);
        EXPECT_TRUE(pixels) << error;
        return pixels ? *pixels : backend::Pixels{};
    }

    std::shared_ptr<engine::Camera> camera;
};

/// A pixel as 0..255 channels.
inline glm::ivec3 Rgb(const backend::Pixels& pixels, int x, int y) {
    const auto* p = pixels.At(x, y);
    return {p[0], p[1], p[2]};
}

inline bool Near(glm::ivec3 a, glm::ivec3 b, int tolerance = 8) {
    const glm::ivec3 d = glm::abs(a - b);
    return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
}

}  // namespace backend_test
