#include "backend/renderer.h"

#include <glm/glm.hpp>

#include "backend/ui_draw_list.h"
#include "engine/app_context.h"
#include "engine/camera.h"
#include "engine/render_settings.h"
#include "engine/screen.h"
#include "font_library.h"
#include "engine/model_library.h"
#include "engine/render_report.h"
#include "engine/scene_object.h"
#include "gl.h"
#include "ui/text_metrics.h"
#include "model_renderer.h"
#include "particle_renderer.h"
#include "engine/shadow_volume.h"
#include "scene_renderer.h"
#include "shadow_map.h"
#include "sky_renderer.h"
#include "texture_cache.h"
#include "ui/packages.h"
#include "ui/ui_root.h"
#include "ui_renderer.h"

namespace backend {
namespace {
// The sky behind the scene when there is no fog to blend into.
constexpr glm::vec4 kSkyColor{0.53f, 0.71f, 0.86f, 1.0f};
// How far along the view the sun's shadows reach: the road near the runner, where they are read.
constexpr float kShadowDistance = 25.0f;
}  // namespace

struct Renderer::Parts {
    explicit Parts(engine::AppContext& context)
        : textures(context.GetEngine().GetResources(), context.GetEngine().GetLog()),
          fonts(context.GetEngine().GetLog()),
          scene(textures),
          models(context.GetEngine().GetLog()),
          ui(textures, fonts, scene) {}
    TextureCache textures;
    FontLibrary fonts;
    SceneRenderer scene;
    ModelRenderer models;
    ParticleRenderer particles;
    ShadowMap shadows;
    SkyRenderer sky;
    UiRenderer ui;
};

Renderer::Renderer(engine::AppContext& context) : context_(context), parts_(std::make_unique<Parts>(context)) {
    // What is drawn needs every vertex and key of a model, not only its outline.
    context.Single<engine::ModelLibrary>().SetDetail(engine::ModelDetail::Full);
}

Renderer::~Renderer() = default;

bool Renderer::Init(std::string& error) {
    if (!parts_->scene.Init(error) || !parts_->models.Init(error) || !parts_->particles.Init(error) ||
        !parts_->sky.Init(error)) {
        return false;
    }
    parts_->ui.SetModels(&parts_->models);
    if (!parts_->shadows.Init()) context_.GetEngine().GetLog().Error("no depth target for shadows: drawn without them");
    if (!parts_->ui.Init(error)) return false;
    // The first screen is UI only: its code is built before the first frame, the scene's
    // during the next frames, while the splash or privacy screen shows.
    glViewport(0, 0, 1, 1);
    parts_->ui.WarmUp();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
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

    if (framesDrawn_ == 1) {
        glViewport(0, 0, 1, 1);  // cleared by this frame's drawing
        parts_->scene.WarmUp();
    }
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

    const UiDrawList list = BuildUiDrawList(root, &packages, &context_.Single<ui::TextMetrics>());
    const float blend = engine.DrawBlend();
    parts_->scene.SetBlend(blend);
    parts_->models.SetBlend(blend);
    if (engine::Camera* camera = engine::Camera::Main()) {
        auto& scene = parts_->scene;
        auto& models = parts_->models;
        auto& particles = parts_->particles;
        scene.Begin();
        models.Begin();
        particles.Begin();
        for (const auto& object : engine.Roots()) {
            scene.Gather(*object, list.uiObjects, camera->cullingMask);
            models.Gather(*object, list.uiObjects, camera->cullingMask);
            particles.Gather(*object, list.uiObjects, camera->cullingMask);
        }
        const glm::mat4 view = camera->ViewMatrix(blend);
        const glm::mat4 projection = camera->ProjectionMatrix(static_cast<float>(drawable.x) / drawable.y);
        ModelLighting modelLighting;
        modelLighting.cameraPosition = camera->Object().GetTransform().Position();
        SceneLighting sceneLighting = lighting;
        if (parts_->shadows.Ready() && models.HasCasters()) {
            const glm::mat4 sun = engine::FitShadowVolume(view, projection, kShadowDistance, lighting.lightDirection,
                                                          ShadowMap::kSize);
            parts_->shadows.Begin();
            models.DrawDepth(sun);
            parts_->shadows.End(drawable.x, drawable.y);
            sceneLighting.shadowMap = parts_->shadows.Texture();
            sceneLighting.shadowMatrix = sun;
            stats_.shadowMapSize = ShadowMap::kSize;
        }
        SkyRenderer::Look sky;
        sky.lightDirection = lighting.lightDirection;
        // Fog fades the far street into the sky's horizon, so the two share its colour.
        if (settings.fog) sky.horizon = glm::vec3(settings.fogColor);
        parts_->sky.Draw(view, projection, sky);
        // Models first: the scene's see-through surfaces then blend over them.
        models.Draw(view, projection, sceneLighting, modelLighting);
        scene.Draw(view, projection, sceneLighting);
        particles.Draw(view, projection);
        stats_.sceneDrawCalls = scene.DrawCalls();
        stats_.sceneInstances = scene.Instances();
        stats_.modelDrawCalls = models.DrawCalls();
        stats_.triangles = models.Triangles();
        stats_.skinnedMeshes = models.SkinnedMeshes();
        stats_.particleDrawCalls = particles.DrawCalls();
        stats_.particles = particles.Particles();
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
    auto& report = context_.Single<engine::RenderReport>();
    report.drawn = true;
    report.drawCalls = stats_.DrawCalls();
    report.triangles = stats_.triangles;
    report.skinnedMeshes = stats_.skinnedMeshes;
    report.textures = parts_->models.Textures();
    report.shadowMapSize = stats_.shadowMapSize;
    report.particles = stats_.particles;

    // The start's screens are light: the rest of the start-up work goes into their frames.
    if (++framesDrawn_ >= 2 && picturesToPreload_) {
        constexpr double kPreloadSecondsPerFrame = 0.003;
        picturesToPreload_ = parts_->textures.PreloadSome(kPreloadSecondsPerFrame) > 0;
    }
}

}  // namespace backend
