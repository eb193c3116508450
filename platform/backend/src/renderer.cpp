#include "backend/renderer.h"

#include <glm/glm.hpp>

#include "backend/ui_draw_list.h"
#include "engine/app_context.h"
#include "engine/camera.h"
#include "engine/render_settings.h"
#include "engine/screen.h"
#include "font_library.h"
#include "gl.h"
#include "scene_renderer.h"
#include "texture_cache.h"
#include "ui/packages.h"
#include "ui/ui_root.h"
#include "ui_renderer.h"

namespace backend {
namespace {
// The sky behind the scene when there is no fog to blend into.
constexpr glm::vec4 kSkyColor{0.53f, 0.71f, 0.86f, 1.0f};
}  // namespace

struct Renderer::Parts {
    explicit Parts(engine::AppContext& context)
        : textures(context.GetEngine().GetResources(), context.GetEngine().GetLog()),
          fonts(context.GetEngine().GetLog()),
          scene(textures),
          ui(textures, fonts, scene) {}
    TextureCache textures;
    FontLibrary fonts;
    SceneRenderer scene;
    UiRenderer ui;
};

Renderer::Renderer(engine::AppContext& context) : context_(context), parts_(std::make_unique<Parts>(context)) {}

Renderer::~Renderer() = default;

bool Renderer::Init(std::string& error) {
    if (!parts_->scene.Init(error)) return false;
    return parts_->ui.Init(error);
}

void Renderer::DrawEmpty(glm::ivec2 drawable) {
    glViewport(0, 0, drawable.x, drawable.y);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::DrawFrame(glm::ivec2 drawable) {
    stats_ = {};
    auto& engine = context_.GetEngine();
    auto& settings = context_.Single<engine::RenderSettings>();
    auto& root = context_.Single<ui::UiRoot>();
    auto& packages = context_.Single<ui::UiPackages>();

    glViewport(0, 0, drawable.x, drawable.y);
    const glm::vec4 clear = settings.fog ? settings.fogColor : kSkyColor;
    glClearColor(clear.r, clear.g, clear.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    SceneLighting lighting;
    lighting.ambient = glm::vec3(settings.ambientColor);
    lighting.fog = settings.fog;
    lighting.fogColor = settings.fogColor;
    lighting.fogStart = settings.fogStart;
    lighting.fogEnd = settings.fogEnd;

    const UiDrawList list = BuildUiDrawList(root, &packages);
    if (engine::Camera* camera = engine::Camera::Main()) {
        auto& scene = parts_->scene;
        scene.Begin();
        for (const auto& object : engine.Roots()) scene.Gather(*object, list.uiObjects, camera->cullingMask);
        scene.Draw(camera->ViewMatrix(), camera->ProjectionMatrix(static_cast<float>(drawable.x) / drawable.y),
                   lighting);
        stats_.sceneDrawCalls = scene.DrawCalls();
        stats_.sceneInstances = scene.Instances();
    }

    auto& ui = parts_->ui;
    ui.Begin(glm::vec2(drawable), root.ContentScale(), root.DefaultFont());
    ui.DrawList(list, lighting);
    std::vector<ScreenLabel> labels;
    for (const auto& entry : debugGui_.Labels()) {
        labels.push_back({{entry.rect.x, entry.rect.y}, {entry.rect.width, entry.rect.height}, entry.text,
                          entry.style.fontSize, entry.style.textColor});
    }
    ui.DrawLabels(labels);
    ui.End();
    debugGui_.Clear();
    stats_.uiDrawCalls = ui.DrawCalls();
}

}  // namespace backend
