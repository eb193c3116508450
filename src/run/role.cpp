/*
 * Drives the runner: lane changes, jumps, power-ups, the effects shown on it and the idle pose of
 * the preview. Input methods start routines that set a flag, wait and clear it again, while
 * OnUpdate reads those flags every frame to move, turn and animate the figure. Power-ups are
 * counters in seconds that StartPower sets and a one-second timer counts down. OnUpdate moves the
 * runner before it looks for coins and monsters, so their reach is measured from the new position.
 */
#include "run/role.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "data/game_data.h"
#include "data/url_util.h"
#include "engine/animator.h"
#include "engine/app_context.h"
#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/particles.h"
#include "engine/rigid_body.h"
#include "run/coin.h"
#include "run/game_mgr.h"
#include "run/guai.h"
#include "run/pool_mgr.h"
#include "run/reach_index.h"
#include "run/screen_motion.h"
#include "ui/timers.h"
#include "ui/ui_root.h"

namespace parkour {

namespace {

// Rotations as the model's authoring gives them, (x, y, z, w) normalised: facing down the road
// (-90 degrees about y) and turned towards the left (about -106) or right (about -67) lane.
glm::quat Facing(float y) { return glm::normalize(glm::quat(90.0f, 0.0f, y, 0.0f)); }

constexpr glm::vec3 kRunnerStart{6.5f, -2.4f, 0.0f};
constexpr glm::vec3 kCameraStart{9.06f, -1.16f, 0.0f};
constexpr float kFallLimit = -3.0f;
constexpr float kFallBackHeight = -2.38f;
// Only what is still ahead of the runner (the road comes from -x) is attracted or woken.
constexpr float kAheadMargin = 1.0f;

// Falls slower than this (units per second) land without a squash: steps, not jumps.
constexpr float kLandingSpeed = 1.5f;
// The downward speed of a full jump's landing, which squashes by 1.
constexpr float kFullLandingSpeed = 4.0f;

ui::Timers& TimersOf() { return engine::AppContext::Current().Single<ui::Timers>(); }

// Walks the whole tree, so an effect whose emitters sit on child objects bursts as one; an object
// without an emitter is passed through to its children.
void BurstAll(engine::SceneObject& object) {
    if (auto emitter = object.GetComponent<engine::ParticleEmitter>()) emitter->Burst();
    for (const auto& child : object.Children()) BurstAll(*child);
}

}  // namespace

void Role::OnCreate() {
    auto& object = Object();
    animator = object.GetComponent<engine::Animator>();
    rigidbody = object.GetComponent<engine::RigidBody>();
    collider = object.GetComponent<engine::CapsuleCollider>();
    if (animator) animator->Play("f_Idle");
    auto& layers = GetEngine().GetLayers();
    layerCoin = layers.Mask({"Coin"});
    layerGuai = layers.Mask({"Guai"});
    radius = 3.5f;
    // The authored scale is stored once, because Feel multiplies it by the squash factors each
    // frame and must not start from an already squashed figure.
    if (auto* figure = object.FindChild(FIGURE)) {
        figure_ = figure->Shared();
        figureScale_ = figure->GetTransform().LocalScale();
    }
    MainCamera();
}

// The weak pointer spares the lookup while the camera lives; once it is gone or destroyed the
// current main camera is taken instead. The result can be null, so callers have to check it.
engine::Camera* Role::MainCamera() {
    if (auto camera = main.lock(); camera && !camera->IsDestroyed()) return camera.get();
    engine::Camera* camera = engine::Camera::Main();
    if (camera) main = std::static_pointer_cast<engine::Camera>(camera->shared_from_this());
    return camera;
}

void Role::OnUpdate() {
    // Stands before the preview check so that coin effects which have run out go back to the pool
    // in either mode.
    ReturnCoinFx(false);
    if (isUI) return;
    auto& transform = GetTransform();
    const float dt = GetEngine().GetClock().DeltaTime();

    glm::vec3 position = transform.Position();
    // A runner that has dropped below -3 is lifted to -2.38, just above its starting height of
    // -2.4; x and z are kept.
    if (position.y < kFallLimit) {
        position.y = kFallBackHeight;
        transform.SetPosition(position);
    }

    if (auto gameMgr = GameData::Instance().GetGameMgr(); gameMgr && gameMgr->isStart) {
        // Faces down the road every frame; a lane change further down overrides it, so the turn
        // ends by itself when isLeft or isRight is cleared.
        transform.SetRotation(Facing(-90.0f));
    }

    if (animator) {
        // The slow 0.2 of a jump applies only without invincibility and acceleration. With either
        // one active the speed becomes run_speed + 0.5 if isRun is 1, and otherwise stays as it
        // was last set.
        if (isInvincible <= 0 && isAccelerate <= 0) {
            animator->SetSpeed(isBigJump || isJump ? 0.2f : actorConfig.run_speed);
        } else if (actorConfig.isRun == 1) {
            animator->SetSpeed(actorConfig.run_speed + 0.5f);
        }
    }

    // An exponential approach for as long as the lane change lasts, not a slide onto the lane.
    const float fraction = std::clamp(dt * speed, 0.0f, 1.0f);
    if (isLeft) {
        transform.SetRotation(Facing(-120.0f));
        // currentRoad already holds the lane being entered. Going left from the right lane makes
        // it 0, so the target is the centre; going left from the centre makes it -1, so the target
        // is leftPos.
        const float target = currentRoad != 0 ? leftPos : centerPos;
        const glm::vec3 now = transform.Position();
        transform.SetPosition(glm::mix(now, glm::vec3(now.x, now.y, target), fraction));
    }
    if (isRight) {
        transform.SetRotation(Facing(-60.0f));
        const float target = currentRoad != 0 ? rightPos : centerPos;
        const glm::vec3 now = transform.Position();
        transform.SetPosition(glm::mix(now, glm::vec3(now.x, now.y, target), fraction));
    }

    // Read again, because the lane change above may have moved the runner since the first reading.
    position = transform.Position();
    if (canMagnet > 0) Magnetise(position);
    WakeMonsters(position);
    ShowMoves();
    Feel(dt);
}

void Role::ShowMoves() {
    if (!animator) return;
    animator->SetBool("isJump", isJump);
    animator->SetBool("isBigJump", isBigJump);
    animator->SetInteger("lean", isLeft ? -1 : (isRight ? 1 : 0));
}

void Role::Feel(float dt) {
    if (rigidbody) {
        const bool grounded = rigidbody->Grounded();
        // fallSpeed_ still holds the speed of the frame before, as by the time of contact the body
        // may have stopped. A landing at 2 units per second kicks by -0.5, one at 4 by -1, and one
        // at 1.5 or less leaves the figure alone. The stored values must therefore be renewed
        // after this test.
        if (grounded && !wasGrounded_ && fallSpeed_ > kLandingSpeed) {
            squash_.Kick(-fallSpeed_ / kFullLandingSpeed);
            BurstFx(fxDust, "land_dust", {0.0f, 0.01f, 0.0f});
        }
        fallSpeed_ = grounded ? 0.0f : std::max(0.0f, -rigidbody->Velocity().y);
        wasGrounded_ = grounded;
    }
    squash_.Advance(dt);
    if (auto figure = figure_.lock(); figure && !figure->IsDestroyed()) {
        figure->GetTransform().SetLocalScale(figureScale_ * squash_.Factors());
    }
}

void Role::BurstFx(std::shared_ptr<engine::SceneObject>& fx, const char* name, glm::vec3 at) {
    ShowFx(fx, name, at);
    // ShowFx leaves `fx` null when the effect cannot be created, and then nothing bursts.
    if (fx) BurstAll(*fx);
}

// Through the index of coins and monsters in play rather than a sphere query, whose result list
// would be allocated every frame.
void Role::Magnetise(glm::vec3 position) {
    for (Coin* coin : ReachIndex::Ins().Coins()) {
        engine::Collider* trigger = coin->ReachCollider();
        if (!trigger || !WithinReach(*trigger, position, radius, layerCoin)) continue;
        // Ahead means a smaller x: with the runner at 6.5 a coin at 5.4 is attracted, while one at
        // 5.6 is not. The flag is never cleared here, so a coin stays attracted after the magnet
        // ends.
        if (trigger->GetTransform().Position().x < position.x - kAheadMargin) coin->isFly = true;
    }
}

void Role::WakeMonsters(glm::vec3 position) {
    for (Guai* guai : ReachIndex::Ins().Monsters()) {
        engine::Collider* trigger = guai->ReachCollider();
        if (!trigger || !WithinReach(*trigger, position, radiusGuai, layerGuai)) continue;
        // No note is kept of monsters already woken, so StartRun is called again each frame while
        // the monster is in reach and ahead.
        if (trigger->GetTransform().Position().x < position.x - kAheadMargin) guai->StartRun();
    }
}

// Puts back by hand the flags that the lane and jump routines clear after their waits, so a runner
// disabled in mid-move does not come back locked. The lane number is left to ReSet.
void Role::OnDisable() {
    ReturnCoinFx(true);
    isLeft = isRight = false;
    canMove = true;
    isJump = false;
    isBigJump = false;
    canJump = true;
}

// --- lanes and jumps ---

void Role::PlayEffectSound(std::shared_ptr<const engine::AudioClip>& clip, const char* name) {
    auto& context = engine::AppContext::Current();
    // The clip is kept in the caller's member after the first load; a load that gave nothing is
    // tried again at the next call.
    if (!clip) clip = context.Single<engine::AudioSystem>().LoadClip(UrlUtil::GetAudioUrl(name));
    if (clip) context.Single<ui::UiRoot>().PlayEffect(clip);
}

void Role::RoleLeft() {
    // currentRoad runs from -1 (left) over 0 to 1 (right), and this test with its mirror in
    // RoleRight keeps it there. canMove refuses a new change until the running one has finished.
    if (!canMove || currentRoad < 0) return;
    PlayEffectSound(move, "move");
    currentRoad -= 1;
    StartRoutine(LaneChange(true));
}

void Role::RoleRight() {
    if (!canMove || currentRoad > 0) return;
    PlayEffectSound(move, "move");
    currentRoad += 1;
    StartRoutine(LaneChange(false));
}

engine::Routine Role::LaneChange(bool left) {
    // Refers to a member, not a local copy, so OnUpdate sees the flag change on both sides of the
    // wait.
    bool& changing = left ? isLeft : isRight;
    canMove = false;
    changing = true;
    co_await engine::WaitSeconds{LANE_CHANGE_SECONDS};
    changing = false;
    canMove = true;
}

void Role::RoleJump() {
    if (!canJump) return;
    PlayEffectSound(jump, "jump");
    StartRoutine(Jump());
}

engine::Routine Role::Jump() {
    // Shuts out a further RoleJump for JUMP_SECONDS; the time decides when the next jump is
    // allowed, not contact with the ground.
    canJump = false;
    isJump = true;
    if (rigidbody) rigidbody->ApplyForce({0.0f, jumpSpeed, 0.0f});
    squash_.Kick(1.0f);
    co_await engine::WaitSeconds{JUMP_SECONDS};
    canJump = true;
    isJump = false;
}

// Unlike RoleJump it does not ask canJump, so a spring also works in the middle of a jump.
void Role::OnBigJump() {
    PlayEffectSound(jump, "jump");
    StartRoutine(BigJump());
}

engine::Routine Role::BigJump() {
    BurstFx(fxTanhuang, "Buff_tanhuang", {-0.006f, 0.175f, -0.2f});
    canJump = false;
    float factor = 1.5f;
    // A runner in a plain jump gets 1.2 times jumpSpeed on top of the force Jump has already
    // applied, a moving one outside a jump gets 2, and one that is nearly still gets 1.5. isJump
    // has to be read before any of this is changed.
    if (rigidbody && glm::length(rigidbody->Velocity()) > 0.1f) factor = isJump ? 1.2f : 2.0f;
    if (rigidbody) rigidbody->ApplyForce({0.0f, jumpSpeed * factor, 0.0f});
    squash_.Kick(1.4f);
    isBigJump = true;
    co_await engine::WaitSeconds{BIG_JUMP_SECONDS};
    if (fxTanhuang) fxTanhuang->SetActive(false);
    canJump = true;
    isBigJump = false;
}

// --- power-ups ---

std::shared_ptr<engine::SceneObject> Role::CreateFx(std::string_view name) {
    return GetEngine().GetTemplates().Instantiate(UrlUtil::GetGFXUrl(name));
}

void Role::ShowFx(std::shared_ptr<engine::SceneObject>& fx, const char* name, glm::vec3 at) {
    // An effect is built once and then shown again, so `at` counts only at creation. One that was
    // destroyed meanwhile is replaced by a new one.
    if (!fx || fx->IsDestroyed()) {
        fx = CreateFx(name);
        if (!fx) return;
        fx->SetParent(&Object());
        fx->GetTransform().SetLocalPosition(at);
    }
    fx->SetActive(true);
}

void Role::StartPower(int& counter, int value, void (Role::*countdown)()) {
    // Must be read before the counter is overwritten, or the timer would never be started.
    const bool idle = counter == 0;
    // A second pick-up re-sets the counter; the running timer goes on counting it down.
    counter = value;
    if (idle) TimersOf().Add(1.0f, 0, this, countdown);
}

void Role::OnInvincible() {
    ShowFx(fxWudi, "Buff_wudi", {0.0f, 0.27f, -0.023f});
    StartPower(isInvincible, POWER_SECONDS, &Role::CountDownInvincible);
}

void Role::OnResurrection() {
    BurstFx(fxStars, "revive_stars", {0.0f, 0.3f, 0.0f});
    ShowFx(fxWudi, "Buff_wudi", {0.0f, 0.27f, -0.023f});
    // Uses the same counter as the pick-up, so a revival replaces the remaining seconds rather
    // than adding to them.
    StartPower(isInvincible, RESURRECTION_SECONDS, &Role::CountDownInvincible);
}

void Role::OnMagnet() {
    ShowFx(fxCitie, "Buff_citie", {-0.008f, 0.282f, -0.196f});
    StartPower(canMagnet, POWER_SECONDS, &Role::CountDownMagnet);
}

void Role::OnAccelerate() { StartPower(isAccelerate, POWER_SECONDS, &Role::CountDownAccelerate); }

// The zero test comes before the decrement, so the clean-up falls one tick after the counter
// reaches 0. From 3, three ticks count down to 0 and the fourth removes the timer and hides the
// effect. The magnet and acceleration countdowns follow the same pattern.
void Role::CountDownInvincible() {
    if (isInvincible <= 0) {
        isInvincible = 0;
        TimersOf().Remove(this, &Role::CountDownInvincible);
        if (fxWudi) fxWudi->SetActive(false);
        return;
    }
    --isInvincible;
}

void Role::CountDownMagnet() {
    if (canMagnet <= 0) {
        canMagnet = 0;
        TimersOf().Remove(this, &Role::CountDownMagnet);
        if (fxCitie) fxCitie->SetActive(false);
        return;
    }
    --canMagnet;
}

void Role::CountDownAccelerate() {
    if (isAccelerate <= 0) {
        isAccelerate = 0;
        TimersOf().Remove(this, &Role::CountDownAccelerate);
        return;
    }
    --isAccelerate;
}

void Role::OnCrash() {
    BurstFx(fxCrash, "crash_debris", {-0.1f, 0.3f, 0.0f});
    auto& motion = ScreenMotion::Ins();
    // The flash depends on the screen-motion setting, while the debris is shown either way.
    if (motion.FlashesShown()) BurstFx(fxFlash, "crash_flash", {-0.15f, 0.3f, 0.0f});
    motion.Shake(1.0f);
}

void Role::OnCoin() {
    auto fx = PoolMgr::Ins().CreateCoinFromPoll();
    if (!fx) return;
    fx->SetParent(&Object());
    fx->GetTransform().SetLocalPosition({0.0f, 0.236f, 0.0f});
    fx->SetActive(true);
    BurstAll(*fx);
    // Moved into the list last, after the burst has used it; the entry keeps the time at which
    // ReturnCoinFx may give the effect back.
    coinFx_.push_back({std::move(fx), GetEngine().GetClock().Time() + COIN_FX_SECONDS});
}

void Role::KeepRoomForCoinEffects(std::size_t count) {
    coinFx_.reserve(count);
    // They are shown as children of the runner.
    Object().ReserveChildren(Object().Children().size() + count);
}

void Role::ReturnCoinFx(bool all) {
    if (coinFx_.empty()) return;
    auto& context = engine::AppContext::Current();
    // Without a pool manager the entries are left in the list, since asking for the single here is
    // not meant to bring one into being.
    if (!context.HasSingle<PoolMgr>()) return;
    const double now = GetEngine().GetClock().Time();
    // Shown in time order, so the due ones are at the front.
    std::size_t due = 0;
    while (due < coinFx_.size() && (all || coinFx_[due].until <= now)) {
        // An effect destroyed in the meantime is dropped from the list without going to the pool.
        if (!coinFx_[due].fx->IsDestroyed()) context.Single<PoolMgr>().RemoveCoinToPool(coinFx_[due].fx);
        ++due;
    }
    coinFx_.erase(coinFx_.begin(), coinFx_.begin() + static_cast<std::ptrdiff_t>(due));
}

// --- run start and revival ---

void Role::ReSet() {
    GetTransform().SetPosition(kRunnerStart);
    if (engine::Camera* camera = MainCamera()) camera->GetTransform().SetPosition(kCameraStart);
    canJump = true;
    canMagnet = 0;
    currentRoad = 0;
    // The shield effect is not hidden here: with the counter at 0, the next tick of a running
    // countdown does that. The magnet effect is hidden at once below.
    isInvincible = 0;
    isAccelerate = 0;
    if (animator) animator->SetSpeed(actorConfig.run_speed);
    if (fxCitie) fxCitie->SetActive(false);
}

// --- preview ---

void Role::UIModel() {
    // Starting at 9 makes the first tick strike the pose. CountDownPos then needs nine ticks to
    // climb from 0 back to 9, so poses come ten seconds apart.
    uiPos = 9;
    TimersOf().Add(1.0f, 0, this, &Role::CountDownPos);
}

void Role::RemovePos() { TimersOf().Remove(this, &Role::CountDownPos); }

void Role::CountDownPos() {
    if (uiPos != 9) {
        ++uiPos;
        return;
    }
    uiPos = 0;
    StartRoutine(Pose());
}

// The flag is held for half a second and then dropped, so each round raises it afresh for the
// animator.
engine::Routine Role::Pose() {
    if (animator) animator->SetBool("isPos", true);
    co_await engine::WaitSeconds{0.5};
    if (animator) animator->SetBool("isPos", false);
}

}  // namespace parkour
