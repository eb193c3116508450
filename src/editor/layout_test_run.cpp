/*
 * Plays one layout in the real run scene and turns how it ended into a TestRunResult. Begin
 * prepares the scene, runner, road and bot, after which OnUpdate watches each frame for Escape,
 * the end of a shown crash, or the segment jumping back. A crash arrives separately, through the
 * game manager's fail callback, and only marks the run as failed so that it can stay on screen.
 * Every ending goes through Finish, which hides the scene and hands over the result. `running_`
 * and `failed_` together tell idle, playing and crash-showing apart.
 */
#include "editor/layout_test_run.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "data/game_data.h"
#include "data/json_config.h"
#include "engine/app_context.h"
#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/scene_object.h"
#include "run/game_mgr.h"
#include "run/guai.h"
#include "run/hazards.h"
#include "run/pool_mgr.h"
#include "run/road.h"
#include "run/role.h"
#include "run/run_scene.h"
#include "screens/autoplay.h"
#include "screens/role_choice.h"

namespace parkour {

namespace {

// The segment the layout goes on: the first one ahead of the runner, as in a run.
constexpr int kLayoutSegment = 1;
constexpr const char* kEmptyLayout = "0,0,0,0,0,0,0,0,0,0;0,0,0,0,0,0,0,0,0,0;0,0,0,0,0,0,0,0,0,0;";

/// Every map table of the run holds `text` alone, whatever the gate picks.
void FillTables(GameMgr& gameMgr, const std::string& text) {
    // Types count from 1 while the tables are indexed from 0, so type 1 fills map[0]. Each table
    // is replaced by a single row, which leaves a pick nothing else to find.
    GameMapConfig row;
    row.type = 1;
    row.map = text;
    for (int type = 1; type <= static_cast<int>(gameMgr.map.size()); ++type) {
        row.type = type;
        gameMgr.map[type - 1] = {row};
    }
}

/// What a road object is, as the report names it; "" for anything that cannot fail a run.
const char* HazardName(const engine::SceneObject& go) {
    if (go.GetComponentInChildren<Car>()) return "car";
    if (go.GetComponentInChildren<JumpIndicator>()) return "barrier";
    if (go.GetComponentInChildren<Guai>()) return "monster";
    return "";
}

float Gap(const engine::Bounds& a, const engine::Bounds& b) {
    float gap = 0;
    for (int i = 0; i < 3; ++i) gap = std::max({gap, a.min[i] - b.max[i], b.min[i] - a.max[i]});
    return gap;
}

// Squared, as it is only compared with other values of its kind; the square root would not change
// the order.
float CentreDistance(const engine::Bounds& a, const engine::Bounds& b) {
    const glm::vec3 d = (a.min + a.max) * 0.5f - (b.min + b.max) * 0.5f;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

}  // namespace

// Builds what is missing and keeps it for later runs. Scene and runner are cached separately, so
// when only the runner fails, `gameMgr_` stays and the next Begin tries just the runner again.
bool LayoutTestRun::EnsureRunScene() {
    auto& engine = GetEngine();
    auto& data = GameData::Instance();
    if (!gameMgr_) {
        if (!LoadRunScene(engine)) return false;  // logged by the loader
        gameMgr_ = data.GetGameMgr();
        if (engine::Camera* camera = engine::Camera::Main()) runCamera_ = &camera->Object();
        // The layout goes on index 1, so at least two roads are needed. Clearing `gameMgr_` makes
        // the next call load the scene again.
        if (!gameMgr_ || gameMgr_->roads.size() <= kLayoutSegment) {
            engine.GetLog().Error("LayoutTestRun: the run scene has no road to play on");
            gameMgr_ = nullptr;
            return false;
        }
    }
    if (!role_) {
        const auto* actors = JsonConfig::GameActorConfigs();
        if (actors == nullptr || actors->empty()) {
            engine.GetLog().Error("LayoutTestRun: the role table is empty; there is no runner to play");
            return false;
        }
        auto model = PoolMgr::Ins().CreateRoleFromPoll(RoleModelKey(actors->front().id, 0));  // logs a missing one
        role_ = model ? model->GetComponent<Role>() : nullptr;
        if (!role_) return false;
        role_->actorConfig = actors->front();
    }
    return true;
}

bool LayoutTestRun::Begin(const std::string& layout, float factor, std::function<void(const TestRunResult&)> done) {
    auto& log = GetEngine().GetLog();
    if (running_) {
        log.Error("LayoutTestRun: a test run is under way already");
        return false;
    }
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too.
    if (!(factor >= MIN_FACTOR && factor <= MAX_FACTOR)) {
        log.Error("LayoutTestRun: the speed factor must lie between 1.0 and 2.0");
        return false;
    }
    // Finish left these hidden after the previous run. On the first run both are still null, and
    // EnsureRunScene supplies them.
    if (runCamera_ != nullptr) runCamera_->SetActive(true);
    if (gameMgr_) gameMgr_->Object().SetActive(true);
    if (!EnsureRunScene()) {
        // A partly successful build may have set either pointer, so both are hidden again before
        // giving up.
        if (gameMgr_) gameMgr_->Object().SetActive(false);
        if (runCamera_ != nullptr) runCamera_->SetActive(false);
        return false;
    }
    role_->Object().SetActive(true);
    GameData::Instance().SetRole(role_);

    result_ = TestRunResult{};
    result_.factor = factor;
    done_ = std::move(done);
    running_ = true;
    failed_ = false;

    // The layout fills the segment ahead; the rest of the ring stays empty, now and when it is
    // refilled, so the run is about this layout alone.
    gameMgr_->heldAddSpeed = factor;
    gameMgr_->onShowFail = [this](const ParkourInfo&) { OnFail(); };
    // The order matters: StartGame must find the layout in the tables, and they are emptied only
    // afterwards, so that later refills place nothing from it.
    FillTables(*gameMgr_, layout);
    gameMgr_->StartGame();
    for (int i = 0; i < static_cast<int>(gameMgr_->roads.size()); ++i) {
        if (i != kLayoutSegment) gameMgr_->roads[i]->RemoveToPoll();
    }
    FillTables(*gameMgr_, kEmptyLayout);
    // Taken after StartGame has placed the roads, so that OnUpdate's first comparison does not
    // mistake the initial placement for a pass.
    lastSegmentX_ = gameMgr_->roads[kLayoutSegment]->GetTransform().LocalPosition().x;

    bot_ = GetEngine().CreateObject("TestRunBot");
    auto bot = bot_->AddComponent<Autoplay>();
    // The bot's moves go to the runner as the run screen's swipes do.
    bot->onMove = [role = role_](int laneStep, bool jump) {
        if (laneStep < 0) role->RoleLeft();
        if (laneStep > 0) role->RoleRight();
        if (jump) role->RoleJump();
    };
    char line[80];
    std::snprintf(line, sizeof line, "LayoutTestRun: playing the layout at speed factor %.2f", static_cast<double>(factor));
    log.Info(line);
    return true;
}

// Only the first failure counts. Later calls while the crash shows would otherwise push `endAt_`
// back and overwrite the recorded hazard.
void LayoutTestRun::OnFail() {
    if (!running_ || failed_) return;
    failed_ = true;
    endAt_ = GetEngine().GetClock().Time() + SHOW_CRASH_SECONDS;
    result_.survived = false;
    result_.distance = static_cast<int32_t>(gameMgr_->dis);
    result_.coins = gameMgr_->glod;
    FindHazard();
}

// Searches the active pooled objects of every road for the hazard with the smallest gap to the
// runner. Without a runner collider, or when nothing qualifies, the cell stays at -1 and the
// hazard empty.
void LayoutTestRun::FindHazard() {
    if (!role_->collider) return;
    const auto runner = role_->collider->WorldBounds();
    float bestGap = std::numeric_limits<float>::max();
    float bestCentre = std::numeric_limits<float>::max();
    for (const auto& road : gameMgr_->roads) {
        for (const auto& [key, objects] : road->barrierPool) {
            for (const auto& go : objects) {
                if (!go->ActiveInHierarchy()) continue;
                const char* name = HazardName(*go);
                auto collider = go->GetComponentInChildren<engine::Collider>();
                const auto cell = road->CellOf(*go);
                if (*name == '\0' || !collider || !cell) continue;
                const auto bounds = collider->WorldBounds();
                const float gap = Gap(runner, bounds);
                const float centre = CentreDistance(runner, bounds);
                // Several boxes can overlap the runner and all have gap 0, so the nearer centre
                // decides: gaps 0 and 0 with squared distances 4 and 1 pick the second. On a full
                // tie the first one found stays.
                if (gap > bestGap || (gap == bestGap && centre >= bestCentre)) continue;
                bestGap = gap;
                bestCentre = centre;
                result_.row = (*cell)[0];
                result_.column = (*cell)[1];
                result_.hazard = name;
            }
        }
    }
}

void LayoutTestRun::Stop() {
    if (!running_) return;
    // Stopped while its crash shows: the failure stands.
    if (failed_) {
        Finish();
        return;
    }
    result_.stopped = true;
    result_.distance = static_cast<int32_t>(gameMgr_->dis);
    result_.coins = gameMgr_->glod;
    Finish();
}

void LayoutTestRun::OnUpdate() {
    if (!running_) return;
    if (engine::AppContext::Current().Single<engine::Input>().KeyPressed("escape")) {
        Stop();
        return;
    }
    // Once failed, the segment is no longer watched, so a crash cannot turn into a survival. The
    // bot goes on the first update after the failure, and the run ends when the clock reaches
    // `endAt_`.
    if (failed_) {
        if (bot_) {
            bot_->Destroy();
            bot_ = nullptr;
        }
        if (GetEngine().GetClock().Time() >= endAt_) Finish();
        return;
    }
    // The layout's segment jumps back along the ring once it has passed the runner.
    const float x = gameMgr_->roads[kLayoutSegment]->GetTransform().LocalPosition().x;
    // Any drop in x between two updates counts as passed: 40 after 40 plays on, 10 after 40 ends
    // the run.
    const bool passed = x < lastSegmentX_;
    lastSegmentX_ = x;
    if (!passed) return;
    // Finish calls Stop again on this path, so GameMgr has to accept a second call.
    gameMgr_->Stop();
    result_.survived = true;
    result_.distance = static_cast<int32_t>(gameMgr_->dis);
    result_.coins = gameMgr_->glod;
    Finish();
}

// Expects `result_` to be complete. The fail callback holds `this` and is cleared here, and the
// held speed goes back to 0.
void LayoutTestRun::Finish() {
    running_ = false;
    if (bot_) {
        bot_->Destroy();
        bot_ = nullptr;
    }
    gameMgr_->Stop();
    gameMgr_->onShowFail = nullptr;
    gameMgr_->heldAddSpeed = 0;
    for (const auto& road : gameMgr_->roads) road->RemoveToPoll();
    role_->Object().SetActive(false);
    gameMgr_->Object().SetActive(false);
    if (runCamera_ != nullptr) runCamera_->SetActive(false);
    GetEngine().GetLog().Info(result_.stopped    ? "LayoutTestRun: the run was stopped"
                              : result_.survived ? "LayoutTestRun: the runner got through"
                                                 : "LayoutTestRun: the run failed at the " + result_.hazard);
    // Moved out and called last, with `running_` already false and the scene hidden, so the
    // callback may itself begin another run without its new `done_` being overwritten.
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done(result_);
}

}  // namespace parkour
