/*
 * Replays a recorded run as a see-through figure beside the runner. Follow stores the recording
 * and the run it belongs to; a hook in the engine's Ui phase then compares that with the run in
 * play on each frame and either shows the figure or hides it. Show builds the figure from a runner
 * template when needed, asks PlaceAt for position and opacity, and applies both. The place comes
 * from ticks of play and distance, not from wall time, so pauses do not shift the ghost.
 */
#include "run/ghost_race.h"

#include <algorithm>
#include <cmath>

#include "data/game_data.h"
#include "data/url_util.h"
#include "engine/animator.h"
#include "engine/app_context.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/model_instance.h"
#include "engine/scene_object.h"
#include "engine/templates.h"
#include "run/role.h"

namespace parkour {

namespace {
/// World units of road a metre of distance stands for.
constexpr float kUnitsPerMetre = 5;
/// The ghost is gone this close before the camera, whole from twice as far on.
constexpr float kFadeNear = 0.6f;
constexpr float kFadeLength = 1.2f;

// Goes down through the children, as the renderers may sit at any depth of the model.
void SetAlpha(engine::SceneObject& object, float alpha) {
    object.ForEachComponent<engine::ModelMeshRenderer>([alpha](engine::ModelMeshRenderer& mesh) { mesh.alpha = alpha; });
    for (const auto& child : object.Children()) SetAlpha(*child, alpha);
}
}  // namespace

GhostRace::GhostRace(engine::AppContext& context) : context_(context) {
    // The hook captures this, so the destructor has to remove it.
    hook_ = context.GetEngine().AddFrameHook(engine::FramePhase::Ui, [this] { OnFrame(); });
}

// The figure is the scene's, which goes with the engine.
GhostRace::~GhostRace() { context_.GetEngine().RemoveFrameHook(hook_); }

void GhostRace::Follow(std::vector<TrackPoint> track, std::uint64_t seed, RunKind kind, std::string runner) {
    track_ = std::move(track);
    seed_ = seed;
    kind_ = kind;
    runner_ = std::move(runner);
}

// The figure is hidden rather than destroyed, so a later race with the same runner model can use
// it again.
void GhostRace::Stop() {
    track_.clear();
    kind_ = RunKind::Free;
    Hide();
}

bool GhostRace::Shown() const { return figure_ && !figure_->IsDestroyed() && figure_->ActiveSelf(); }

GhostRace::Place GhostRace::PlaceAt(const std::vector<TrackPoint>& track, int playTicks, float runnerDis,
                                    float runnerX, float cameraX) {
    Place place;
    if (track.empty()) return place;
    // The track's sample n was taken after tick n * TRACK_TICKS + 1 of play.
    const float sample = std::max(0.0f, static_cast<float>(playTicks - 1) / GameMgr::TRACK_TICKS);
    const auto last = track.size() - 1;
    // Tick 7 gives sample 1.5, halfway between points 1 and 2. Past the end both indices are the
    // last point and t is 0, so the ghost stays there.
    const auto before = std::min(static_cast<std::size_t>(sample), last);
    const auto after = std::min(before + 1, last);
    const float t = before == after ? 0.0f : sample - static_cast<float>(before);
    const TrackPoint& a = track[before];
    const TrackPoint& b = track[after];
    const float dis = a.dis + (b.dis - a.dis) * t;
    // Ahead is towards -x: a ghost whose distance is 2 more than the runner's stands 10 units
    // lower in x.
    place.at = {runnerX - (dis - runnerDis) * kUnitsPerMetre, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    // The fade is 0 up to 0.6 before the camera and 1 from 1.8 on; at 1.2 it is 0.5, which makes
    // alpha 0.225.
    const float fade = std::clamp((cameraX - kFadeNear - place.at.x) / kFadeLength, 0.0f, 1.0f);
    place.alpha = kAlpha * fade;
    return place;
}

void GhostRace::OnFrame() {
    auto gameMgr = GameData::Instance().GetGameMgr();
    // Kind and seed must both match, so a recording is not shown on a road drawn from another
    // seed.
    const bool racing = enabled && !track_.empty() && gameMgr && gameMgr->runKind == kind_ && gameMgr->runSeed == seed_ &&
                        kind_ != RunKind::Free && GameData::Instance().GetRole();
    if (!racing) {
        Hide();
        return;
    }
    Show(*gameMgr);
}

void GhostRace::Show(const GameMgr& gameMgr) {
    auto role = GameData::Instance().GetRole();
    auto& engine = context_.GetEngine();
    // The recorded run's runner, else the player's.
    const std::string wanted = runner_.empty() ? std::string(role->Object().Name()) : runner_;
    if (figure_ && !figure_->IsDestroyed() && figureOf_ != wanted) {
        figure_->Destroy();
        figure_.reset();
    }
    if (!figure_ || figure_->IsDestroyed()) {
        // The runner's template with nothing of it that plays: only its look and its run cycle.
        auto& templates = engine.GetTemplates();
        figureOf_ = wanted;
        figure_ = templates.Instantiate(UrlUtil::GetRolebUrl(wanted));
        if (!figure_ && !runner_.empty()) {
            engine.GetLog().Error("GhostRace: no runner template " + runner_ + "; the ghost wears the current runner");
            // With the name forgotten, the next frame wants the current runner's, which matches
            // figureOf_; otherwise the figure would be destroyed and rebuilt every frame.
            runner_.clear();
            figureOf_ = role->Object().Name();
            figure_ = templates.Instantiate(UrlUtil::GetRolebUrl(figureOf_));
        }
        if (!figure_) {
            // An empty track counts as not racing, so the failed lookup and its log line are not
            // repeated every frame.
            track_.clear();
            engine.GetLog().Error("GhostRace: no runner template " + role->Object().Name() + "; the race has no ghost");
            return;
        }
        figure_->SetName("Ghost");
        figure_->SetTag("");
        for (const auto& component : figure_->Components()) {
            if (!std::dynamic_pointer_cast<engine::Animator>(component)) component->SetEnabled(false);
        }
        if (auto animator = figure_->GetComponent<engine::Animator>()) animator->SetBool("isRun", true);
    }
    const engine::Camera* camera = engine::Camera::Main();
    const glm::vec3 runner = role->GetTransform().Position();
    const float cameraX = camera ? camera->GetTransform().Position().x : runner.x + 2.5f;
    place_ = PlaceAt(track_, gameMgr.PlayTicks(), gameMgr.dis, runner.x, cameraX);
    figure_->SetActive(place_.alpha > 0);
    figure_->GetTransform().SetPosition(place_.at);
    figure_->GetTransform().SetRotation(role->GetTransform().Rotation());
    SetAlpha(*figure_, place_.alpha);
}

void GhostRace::Hide() {
    place_.alpha = 0;
    if (figure_ && !figure_->IsDestroyed()) figure_->SetActive(false);
}

}  // namespace parkour
