#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <string_view>
#include <vector>

#include "data/game_configs.h"
#include "engine/component.h"
#include "run/squash_stretch.h"

namespace engine {
class Animator;
class AudioClip;
class Camera;
class CapsuleCollider;
class RigidBody;
class SceneObject;
}  // namespace engine

namespace parkour {

/// The runner: stands at a fixed spot while the road scrolls under it, changes between three
/// lanes, jumps, big-jumps off springs and carries the power-up counters that the pick-ups give
/// it and the run manager reads for its speed. Also the posing preview of the main screen and
/// the shop (`isUI`).
///
/// Lives on each runner model ("M<role id>S<skin_id>" under "Game/Role/"), which also carries an
/// Animator, a RigidBody with gravity, a CapsuleCollider and the tag "Role".
class Role : public engine::Component {
public:
    static constexpr const char* TAG = "Role";

    std::shared_ptr<engine::Animator> animator;          ///< found on creation
    std::shared_ptr<engine::RigidBody> rigidbody;        ///< found on creation
    std::shared_ptr<engine::CapsuleCollider> collider;   ///< found on creation
    /// Rate of the sideways approach during a lane change, per second.
    float speed = 12;
    /// Upward force of a jump, newtons for one physics step (200 lifts 1 kg about 0.78 m).
    float jumpSpeed = 200;
    /// Magnet reach, world units; always 3.5 after creation.
    float radius = 3.5f;
    /// Reach within which monsters start running, world units.
    float radiusGuai = 20;
    std::uint32_t layerCoin = 0;  ///< mask of the layer "Coin"
    std::uint32_t layerGuai = 0;  ///< mask of the layer "Guai"

    bool isBigJump = false;
    /// Whole seconds of invincibility left; active while above 0.
    int isInvincible = 0;
    /// Whole seconds of acceleration left.
    int isAccelerate = 0;
    bool isLeft = false;
    bool isRight = false;
    bool canJump = true;
    bool canMove = true;
    /// Whole seconds of magnet left.
    int canMagnet = 0;
    /// The lane: -1 left, 0 centre, 1 right.
    int currentRoad = 0;
    /// Preview mode: no per-frame behaviour at all.
    bool isUI = false;
    std::weak_ptr<engine::Camera> main;  ///< the main camera, placed by ReSet
    std::shared_ptr<const engine::AudioClip> move;  ///< loaded on first use
    std::shared_ptr<const engine::AudioClip> jump;
    std::shared_ptr<engine::SceneObject> fxWudi;      ///< invincibility effect, created on first use
    std::shared_ptr<engine::SceneObject> fxCitie;     ///< magnet effect
    std::shared_ptr<engine::SceneObject> fxTanhuang;  ///< spring effect
    std::shared_ptr<engine::SceneObject> fxDust;      ///< landing dust, created on first landing
    std::shared_ptr<engine::SceneObject> fxCrash;     ///< a crash's debris
    std::shared_ptr<engine::SceneObject> fxFlash;     ///< a crash's flash
    std::shared_ptr<engine::SceneObject> fxStars;     ///< stars around a revival
    /// The role's row; whoever creates the runner sets it before ReSet.
    GameActorConfig actorConfig;
    /// The skin_id of the model within its role, set with actorConfig.
    int32_t skinId = 0;
    /// World z of the three lanes.
    float leftPos = -0.6f;
    float centerPos = 0;
    float rightPos = 0.6f;
    bool isJump = false;
    /// Preview pose counter.
    int uiPos = 0;

    // Swipes of the run screens.
    void RoleLeft();
    void RoleRight();
    void RoleJump();

    // Pick-ups and the run manager.
    void OnBigJump();
    void OnInvincible();
    void OnMagnet();
    void OnAccelerate();
    void OnCoin();
    /// Keeps room for `count` coin pick-up effects on show at once.
    void KeepRoomForCoinEffects(std::size_t count);
    void ReSet();
    void OnResurrection();
    /// The run ended against a hazard: debris, a flash and a camera shake (the last two only
    /// where ScreenMotion allows them).
    void OnCrash();

    // Preview of the main screen and the shop.
    void UIModel();
    void RemovePos();

    // One-second timer callbacks.
    void CountDownInvincible();
    void CountDownMagnet();
    void CountDownAccelerate();
    void CountDownPos();

    /// A new instance of the effect template "Game/Fx/Pre/" + name; nullptr (logged by the
    /// loader) when it is missing.
    std::shared_ptr<engine::SceneObject> CreateFx(std::string_view name);

    /// The run manager's 1.6 speed factor and the camera's speed effect both follow this.
    bool IsPowered() const { return isInvincible > 0 || isBigJump || isAccelerate > 0; }

    static constexpr int POWER_SECONDS = 9;
    static constexpr int RESURRECTION_SECONDS = 3;
    static constexpr double LANE_CHANGE_SECONDS = 0.2;
    static constexpr double JUMP_SECONDS = 0.8;
    static constexpr double BIG_JUMP_SECONDS = 1.6;
    static constexpr double COIN_FX_SECONDS = 0.4;
    /// Child holding the runner's model, which squashes and stretches.
    static constexpr const char* FIGURE = "figure";

protected:
    void OnCreate() override;
    void OnUpdate() override;
    /// Deactivation stops the timed routines; their transient flags are put back so that a
    /// runner shown again can move and jump.
    void OnDisable() override;

private:
    engine::Routine LaneChange(bool left);
    engine::Routine Jump();
    engine::Routine BigJump();
    engine::Routine Pose();
    void PlayEffectSound(std::shared_ptr<const engine::AudioClip>& clip, const char* name);
    /// Shows `fx`, creating it as a child at `at` first.
    void ShowFx(std::shared_ptr<engine::SceneObject>& fx, const char* name, glm::vec3 at);
    void StartPower(int& counter, int value, void (Role::*countdown)());
    engine::Camera* MainCamera();
    void Magnetise(glm::vec3 position);
    void WakeMonsters(glm::vec3 position);
    /// The animator's "isJump", "isBigJump" and "lean" (-1 left, 0, 1 right) follow the moves.
    void ShowMoves();
    /// Squash on landing (with a puff of dust), stretch on take-off: the model's scale only.
    void Feel(float dt);
    /// Shows `fx` (created as a child at `at` first) and fires every one of its particle bursts.
    void BurstFx(std::shared_ptr<engine::SceneObject>& fx, const char* name, glm::vec3 at);
    /// Gives back the coin effects whose time is over (all of them with `all`).
    void ReturnCoinFx(bool all);

    // Coin pick-up effects on show, each until a game time. Kept here rather than in a routine
    // per pick-up, whose frame would be allocated for every coin.
    struct ShownCoinFx {
        std::shared_ptr<engine::SceneObject> fx;
        double until = 0;
    };
    std::vector<ShownCoinFx> coinFx_;

    SquashStretch squash_;
    std::weak_ptr<engine::SceneObject> figure_;  // the model, child "figure"
    glm::vec3 figureScale_{1};
    bool wasGrounded_ = true;
    float fallSpeed_ = 0;  // while in the air, the latest downward speed
};

}  // namespace parkour
