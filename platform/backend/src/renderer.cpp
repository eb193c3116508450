#include "backend/renderer.h"

#include <algorithm>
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
          models(context.GetEngine().GetLog(), &context.Single<engine::ModelLibrary>()),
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
    parts_->ui.SetModels(&parts_->models);
    if (!parts_->shadows.Init()) context_.GetEngine().GetLog().Error("no depth target for shadows: drawn without them");
    if (!parts_->ui.Init(error)) return false;
    // The first screen is UI only: its program is built and its code made before the first
    // frame; the scene's programs during the next frames, while the splash or privacy screen
    // shows (WarmUpSome), or at once when a frame needs them sooner.
    glViewport(0, 0, 1, 1);
    parts_->ui.WarmUp();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
}

bool Renderer::Build(Stage stage) {
    Built& built = stage == Stage::Scene ? sceneBuilt_ : stage == Stage::Models ? modelsBuilt_ : effectsBuilt_;
    if (built != Built::No) return built == Built::Yes;
    auto& parts = *parts_;
    std::string error;
    bool ok = false;
    switch (stage) {
        case Stage::Scene: ok = parts.scene.Init(error); break;
        case Stage::Models: ok = parts.models.Init(error); break;
        case Stage::Effects: ok = parts.particles.Init(error) && parts.sky.Init(error); break;
    }
    built = ok ? Built::Yes : Built::Failed;
    if (!ok) context_.GetEngine().GetLog().Error("renderer: " + error + ": the scene is not drawn");
    return ok;
}

bool Renderer::BuildAll() {
    const bool scene = Build(Stage::Scene), models = Build(Stage::Models), effects = Build(Stage::Effects);
    return scene && models && effects;
}

void Renderer::DrawEmpty(glm::ivec2 drawable) {
    glViewport(0, 0, drawable.x, drawable.y);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::WarmUpSome() {
    // A software GL builds each program's code for a state the first time it draws with it: a
    // stall of tens of milliseconds. The start's light screens take one program's share a frame,
    // so that none is left for the frame that first shows the street.
    auto& parts = *parts_;
    const GLuint shadowMap = parts.shadows.Ready() ? parts.shadows.Texture() : 0;
    glViewport(0, 0, 1, 1);  // cleared by this frame's drawing
    switch (framesDrawn_) {
        case 1:
            if (Build(Stage::Scene)) parts.scene.WarmUp(shadowMap);
            break;
        case 2:
            if (Build(Stage::Models)) parts.models.WarmUp(shadowMap);
            break;
        case 3:
            if (!BuildAll()) break;
            if (parts.shadows.Ready()) {
                parts.shadows.Begin();
                parts.models.WarmUpDepth();
                parts.scene.WarmUpDepth();
                parts.shadows.End(1, 1);
            }
            parts.sky.Draw(glm::mat4(1.0f), glm::mat4(1.0f), SkyRenderer::Look{});
            parts.particles.WarmUp();
            break;
        default: break;
    }
}

void Renderer::DrawFrame(glm::ivec2 drawable) {
    stats_ = {};
    auto& engine = context_.GetEngine();
    auto& settings = context_.Single<engine::RenderSettings>();
    auto& root = context_.Single<ui::UiRoot>();
    auto& packages = context_.Single<ui::UiPackages>();

    WarmUpSome();
    glViewport(0, 0, drawable.x, drawable.y);
    const glm::vec4 clear = settings.fog ? settings.fogColor : kSkyColor;
    glClearColor(clear.r, clear.g, clear.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    SceneLighting lighting;
    lighting.fog = settings.fog;
    lighting.fogColor = settings.fogColor;
    lighting.fogStart = settings.fogStart;
    lighting.fogEnd = settings.fogEnd;

    const UiDrawList list = BuildUiDrawList(root, &packages, &context_.Single<ui::TextMetrics>());
    const float blend = engine.DrawBlend();
    parts_->scene.SetBlend(blend);
    parts_->models.SetBlend(blend);
    const bool graphs = std::any_of(list.items.begin(), list.items.end(),
                                    [](const UiDrawItem& item) { return item.kind == UiDrawItem::Kind::Graph; });
    // Graphs and the scene wait for their programs where the window asked; else they are built now.
    const bool warming = sceneOnceBuilt_ && framesDrawn_ < kWarmUpFrames;
    const bool programs = !warming && ((engine::Camera::Main() == nullptr && !graphs) || BuildAll());
    engine::Camera* camera = programs ? engine::Camera::Main() : nullptr;
    if (camera != nullptr) {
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
        SceneLighting sceneLighting = lighting;
        sceneLighting.cameraPosition = glm::vec3(glm::inverse(view)[3]);
        models.ChooseDetail(view, projection);
        if (parts_->shadows.Ready() && (models.HasCasters() || scene.HasCasters())) {
            const glm::mat4 sun = engine::FitShadowVolume(view, projection, kShadowDistance, lighting.lightDirection,
                                                          ShadowMap::kSize);
            parts_->shadows.Begin();
            models.DrawDepth(sun);
            scene.DrawDepth(view, sun);
            parts_->shadows.End(drawable.x, drawable.y);
            sceneLighting.shadowMap = parts_->shadows.Texture();
            models.MarkShadowed(sun, lighting.lightDirection, scene);
            sceneLighting.shadowMatrix = sun;
            stats_.shadowMapSize = ShadowMap::kSize;
        }
        // Opaque surfaces first, then the sky where they left the screen empty (it is shaded
        // only there), then what is see-through over both.
        models.Draw(view, projection, sceneLighting, Pass::Opaque);
        scene.DrawPass(view, projection, sceneLighting, Pass::Opaque);
        SkyRenderer::Look sky;
        sky.lightDirection = lighting.lightDirection;
        // Fog fades the far street into the sky's horizon, so the two share its colour.
        if (settings.fog) sky.horizon = glm::vec3(settings.fogColor);
        parts_->sky.Draw(view, projection, sky);
        models.Draw(view, projection, sceneLighting, Pass::Blended);
        scene.DrawPass(view, projection, sceneLighting, Pass::Blended);
        particles.Draw(view, projection);
        stats_.sceneDrawCalls = scene.DrawCalls();
        stats_.sceneInstances = scene.Instances();
        stats_.modelDrawCalls = models.DrawCalls();
        stats_.triangles = models.Triangles();
        stats_.skinnedMeshes = models.SkinnedMeshes();
        stats_.particleDrawCalls = particles.DrawCalls();
        stats_.particles = particles.Particles();
    }

    // Pictures go in with the texels the interface draws of them in this window.
    if (packages.Added() != packagesSeen_) {
        packagesSeen_ = packages.Added();
        parts_->textures.SetDrawnSizes(packages.LargestDrawnSizes());
    }
    parts_->textures.SetDesignScale(root.ContentScale());
    auto& ui = parts_->ui;
    ui.Begin(glm::vec2(drawable), root.ContentScale(), root.DefaultFont());
    if (programs) {
        ui.DrawList(list, lighting);
    } else {
        UiDrawList withoutGraphs = list;
        std::erase_if(withoutGraphs.items, [](const UiDrawItem& item) { return item.kind == UiDrawItem::Kind::Graph; });
        ui.DrawList(withoutGraphs, lighting);
    }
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
    if (++framesDrawn_ >= 2 && (picturesToPreload_ || parts_->textures.Enlarging())) {
        constexpr double kPreloadSecondsPerFrame = 0.003;
        picturesToPreload_ = parts_->textures.PreloadSome(kPreloadSecondsPerFrame) > 0;
    }
    // What only screens gone for good showed goes with them, some frames on: letting a big
    // picture go takes a software GL about a millisecond, kept out of the busy frame that
    // replaced those screens.
    if (packages.Retired() != retiredPackagesSeen_) {
        constexpr int kReleaseAfterFrames = 30;
        if (releaseAt_ < 0) releaseAt_ = framesDrawn_ + kReleaseAfterFrames;
        if (framesDrawn_ >= releaseAt_) {
            retiredPackagesSeen_ = packages.Retired();
            releaseAt_ = -1;
            for (const auto& picture : packages.PicturesOnlyRetiredShow()) parts_->textures.Release(picture);
        }
    }
}

}  // namespace backend
