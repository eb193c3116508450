#pragma once

#include <glm/vec2.hpp>
#include <memory>
#include <string>

#include "engine/debug_gui.h"

namespace engine {
class AppContext;
}

namespace backend {

/// What the last frame cost.
struct RenderStats {
    int sceneDrawCalls = 0;
    int sceneInstances = 0;
    int uiDrawCalls = 0;
    int modelDrawCalls = 0;
    int triangles = 0;  // of models
    int skinnedMeshes = 0;
    int shadowMapSize = 0;  // 0 when nothing cast a shadow
    int particleDrawCalls = 0;
    int particles = 0;
    int DrawCalls() const { return sceneDrawCalls + uiDrawCalls + modelDrawCalls + particleDrawCalls; }
};

/// The debug labels of one frame, drawn in screen pixels over everything else through the UI's
/// text path (the UI root's default font), then forgotten.
class ScreenDebugGui final : public engine::DebugGui {
public:
    struct Entry {
        engine::GuiRect rect;
        std::string text;
        engine::GuiStyle style;
    };
    void Label(const engine::GuiRect& rect, std::string_view text, const engine::GuiStyle& style) override;
    const std::vector<Entry>& Labels() const { return labels_; }
    void Clear() { labels_.clear(); }

private:
    std::vector<Entry> labels_;
};

/// Draws a frame of an application context: the 3D scene through the main camera across the
/// whole drawable (so pointer rays agree with what is seen), then the UI root fitted to the
/// 720 x 1280 design with black bars beside it, then the debug labels. Needs the GL context
/// current for its whole life.
class Renderer {
public:
    explicit Renderer(engine::AppContext& context);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Compiles the UI's shaders (the scene's follow in the next frames); false, with `error`
    /// set, when the GL context cannot run them.
    bool Init(std::string& error);
    /// Draws into the current framebuffer of `drawable` pixels, the scene blended between the
    /// last two ticks as the engine's drawing asks (Engine::DrawBlend); the labels are drawn
    /// and cleared.
    void DrawFrame(glm::ivec2 drawable);
    /// Clears to black: what an "empty frame" costs.
    static void DrawEmpty(glm::ivec2 drawable);

    /// See WindowOptions::sceneOnceBuilt.
    void SetSceneOnceBuilt(bool on) { sceneOnceBuilt_ = on; }

    ScreenDebugGui& DebugLabels() { return debugGui_; }
    const RenderStats& Stats() const { return stats_; }

private:
    struct Parts;
    engine::AppContext& context_;
    std::unique_ptr<Parts> parts_;
    ScreenDebugGui debugGui_;
    RenderStats stats_;
    /// Draws the next part of the start's warm-up (nothing once all is done).
    void WarmUpSome();
    /// The scene's programs, built a part a frame at the start: the primitives', the models'
    /// (with the shadow pass's), the sky's and the particles'.
    enum class Stage { Scene, Models, Effects };
    enum class Built { No, Yes, Failed };
    /// Builds a stage's programs unless done; false when they do not build (logged once).
    bool Build(Stage stage);
    bool BuildAll();
    Built sceneBuilt_ = Built::No, modelsBuilt_ = Built::No, effectsBuilt_ = Built::No;
    /// Frames the warm-up takes: from the last of them on, every program is built.
    static constexpr int kWarmUpFrames = 3;
    int framesDrawn_ = 0;
    bool sceneOnceBuilt_ = false;
    bool picturesToPreload_ = true;
    std::size_t packagesSeen_ = 0;  // ui::UiPackages::Added() when the pictures' drawn sizes were taken
    std::size_t retiredPackagesSeen_ = 0;  // ui::UiPackages::Retired() when their pictures last went
    int releaseAt_ = -1;  // the frame from which the newly retired packages' pictures go
};

}  // namespace backend
