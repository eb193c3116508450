// The run camera, the effect factory, texture scrolling and the animation-event relays.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <glm/mat4x4.hpp>

#include "engine/app_context.h"
#include "engine/camera.h"
#include "engine/material.h"
#include "engine/model_instance.h"
#include "engine/screen.h"
#include "frame/presentation_prefs.h"
#include "run/camera_mgr.h"
#include "run/charactor_event_listener.h"
#include "run/fx_mgr.h"
#include "run/road_item.h"
#include "run/screen_motion.h"
#include "run/uv_animation.h"
#include "run/view_clearance.h"
#include "runner_fixture.h"
#include "ui/graph_holder.h"
#include "ui/ui_component.h"

namespace {

using namespace parkour;

// The tests drive a whole scene frame by frame and read the outcome from places a player would
// notice: the camera's position, where box corners land on the screen, and which objects or meshes
// are switched on. SetUp builds the camera from its template after the base fixture has made the
// engine and the runner. A test then changes the runner, the run manager or a preference, runs
// frames so that the components react, and checks. The tests of texture scrolling, effects and
// event relays only borrow the running engine and build their own objects.
class CameraTest : public runner_testing::RunnerTest {
public:
    std::shared_ptr<engine::SceneObject> cameraObject;
    std::shared_ptr<CameraMgr> cameraMgr;

    // The base SetUp comes first because the engine and the role used below come from it. A failed
    // ASSERT here also keeps the test body from running, so the tests use cameraMgr and its fx
    // without checking them again.
    void SetUp() override {
        RunnerTest::SetUp();
        cameraObject = engine().GetTemplates().Instantiate(CameraMgr::TEMPLATE_PATH);
        ASSERT_NE(cameraObject, nullptr);
        cameraMgr = cameraObject->GetComponent<CameraMgr>();
        ASSERT_NE(cameraMgr, nullptr);
        ASSERT_NE(cameraMgr->fx, nullptr);
        role->ReSet();
    }
    glm::vec3 CameraPosition() const { return cameraObject->GetTransform().Position(); }
    // What the settings store sets when the player turns reduced motion on or off.
    static void SetReducedMotion(bool on) {
        engine::AppContext::Current().Single<PresentationPrefs>().reducedMotion = on;
    }
};

TEST_F(CameraTest, WithoutARunnerTheCameraAndItsEffectAreLeftAlone) {
    GameData::Instance().SetRole(nullptr);
    cameraObject->GetTransform().SetPosition({1, 2, 3});
    // Switched on by hand, so that a camera that turned the effect off for want of a runner would
    // be noticed.
    cameraMgr->fx->SetActive(true);
    RunFor(0.5);
    EXPECT_EQ(CameraPosition(), glm::vec3(1, 2, 3));
    EXPECT_TRUE(cameraMgr->fx->ActiveSelf());
}

TEST_F(CameraTest, FollowsTheLaneAndHeightAndShowsTheSpeedEffectWhilePowered) {
    role->RoleRight();
    role->OnInvincible();
    // One second is enough for the follow to settle in the lane at z 0.6, within 0.01. Height is
    // held tighter, at 1.22 above the runner, and x stays at 9.06 throughout.
    RunFor(1.0);
    EXPECT_NEAR(CameraPosition().z, 0.6f, 0.01f);
    EXPECT_NEAR(CameraPosition().y, RunnerPosition().y + 1.22f, 1e-4);
    EXPECT_FLOAT_EQ(CameraPosition().x, 9.06f);
    EXPECT_TRUE(cameraMgr->fx->ActiveSelf());

    RunFor(8.0);  // 9 s: the counter has just reached 0
    while (role->isInvincible > 0) engine().RunFrame();
    // The camera may have updated before the counter reached 0 in the last frame, so it gets one
    // more frame to see the 0.
    engine().RunFrame();
    EXPECT_FALSE(cameraMgr->fx->ActiveSelf());
}

TEST_F(CameraTest, ShakesBrieflyOnACrashAndAtNoOtherTime) {
    auto gameMgr = StartedGameMgr();
    // The run manager logs an error when nothing takes the result of a run, so an empty handler
    // takes it.
    gameMgr->onShowFail = [](const ParkourInfo&) {};
    // The camera's x is its distance behind the runner: the follow never changes it, a shake does.
    auto still = [&](const char* when) {
        EXPECT_FLOAT_EQ(CameraPosition().x, 9.06f) << when;
        EXPECT_NEAR(CameraPosition().y, RunnerPosition().y + 1.22f, 1e-4) << when;
    };
    role->RoleJump();
    role->RoleLeft();
    // Checked after every frame, since a short shake in the middle would leave no trace in the
    // final position.
    for (int i = 0; i < 70; ++i) {
        engine().RunFrame();
        still("jumping, landing, changing lanes");
    }
    role->OnBigJump();
    role->OnCoin();
    role->OnAccelerate();
    for (int i = 0; i < 100; ++i) {
        engine().RunFrame();
        still("on a spring, taking coins and power-ups");
    }

    gameMgr->GameFail();
    // A shake swings around the resting point and may be near 0 in a single frame, so the widest
    // offset over six frames is what counts.
    float widest = 0;
    for (int i = 0; i < 6; ++i) {
        engine().RunFrame();
        widest = std::max(widest, std::abs(CameraPosition().x - 9.06f));
    }
    EXPECT_GT(widest, 0.001f) << "a crash shakes";
    // Six frames of the shake are already over, so a further full SHAKE_SECONDS outlasts it; the
    // camera must then stand exactly at its follow position, with nothing left over.
    RunFor(ScreenMotion::SHAKE_SECONDS);
    still("after the shake, exactly where the follow puts it");
    gameMgr->GameFail();  // ignored once the run has ended: no second shake
    RunFor(0.05);
    still("after a second fail call");
}

TEST_F(CameraTest, ReducedMotionTurnsOffTheShakeAndTheSpeedStreaks) {
    auto& motion = ScreenMotion::Ins();
    motion.Shake(1.0f);
    // Lets the shake get under way. The ASSERT after it makes sure there is an offset to stop, or
    // the check for zero would prove nothing.
    RunFor(0.05);
    ASSERT_NE(motion.ShakeOffset(), glm::vec3(0));
    SetReducedMotion(true);
    EXPECT_EQ(motion.ShakeOffset(), glm::vec3(0)) << "a running shake stops at once";
    // Asked for while motion is reduced, this shake must have no effect: the loop below expects x
    // to stay at 9.06 in all ten frames.
    motion.Shake(1.0f);
    role->OnInvincible();
    for (int i = 0; i < 10; ++i) {
        engine().RunFrame();
        EXPECT_FLOAT_EQ(CameraPosition().x, 9.06f);
    }
    EXPECT_FALSE(cameraMgr->fx->ActiveSelf()) << "no streaks while powered";
    EXPECT_FALSE(motion.FlashesShown());

    SetReducedMotion(false);
    // The power-up is still running, so a single frame after the preference is switched back must
    // bring the streaks back.
    engine().RunFrame();
    EXPECT_TRUE(cameraMgr->fx->ActiveSelf());
    // A weak shake does not cut a strong one short; a strong one replaces a weak one.
    motion.Shake(1.0f);
    // No frame runs between the two readings, so only the weak Shake call could make them differ.
    const glm::vec3 strong = motion.ShakeOffset();
    motion.Shake(0.2f);
    EXPECT_EQ(motion.ShakeOffset(), strong);
}

TEST_F(CameraTest, KeepsTheRunnerAndTheNextSegmentInView) {
    engine().RunFrame();
    const auto* camera = cameraObject->GetComponent<engine::Camera>().get();
    const glm::vec2 screen = context().Single<engine::Screen>().Size();
    // A point counts as visible only with a positive depth: one behind the camera can also project
    // to coordinates inside the picture, and would pass without that test.
    auto onScreen = [&](glm::vec3 world) {
        const glm::vec3 p = camera->ToScreen(world);
        return p.z > 0 && p.x >= 0 && p.x <= screen.x && p.y >= 0 && p.y <= screen.y;
    };
    // The runner at its spot, feet and head, and the road of the next segment (its far end at
    // two and a half spacings ahead of the runner's segment centre), at the height of a car.
    EXPECT_FALSE(onScreen({6.5f, -2.4f, 3.0f}));  // beside the road, too near to be seen
    // The camera is placed by hand in each lane and no frame runs afterwards, so the follow cannot
    // move it. From each lane the road has to be visible in all three lanes, not just in the
    // camera's own.
    for (float lane : {-0.6f, 0.0f, 0.6f}) {
        cameraObject->GetTransform().SetPosition({9.06f, -1.16f, lane});
        EXPECT_TRUE(onScreen({6.5f, -2.4f, lane})) << lane;
        EXPECT_TRUE(onScreen({6.5f, -1.85f, lane})) << lane;
        for (float x : {-13.0f, -25.0f, -37.0f}) {
            for (float z : {-0.6f, 0.0f, 0.6f}) {
                EXPECT_TRUE(onScreen({x, -2.4f, z})) << x << " " << z;
                EXPECT_TRUE(onScreen({x, -2.4f + 1.1f, z})) << x << " " << z;
            }
        }
    }
}

/// The share of the screen that the drawn meshes of `object` cover, by the rectangle their boxes
/// project to; 1 for one that reaches behind the camera.
float ScreenShare(const engine::Camera& camera, const engine::SceneObject& object, glm::vec2 screen) {
    // The rectangle starts inside out, so the first corner sets it. A box wholly to the right of
    // the picture leaves lo.x at the screen's width, and the width after clipping comes out as 0.
    glm::vec2 lo{screen}, hi{0, 0};
    bool drawn = false, behind = false;
    struct Box {
        glm::mat4 model;
        glm::vec3 low, high;
    };
    // A std::function rather than an auto lambda, because the visitor calls itself for the
    // children.
    std::function<void(const engine::SceneObject&)> visit = [&](const engine::SceneObject& o) {
        if (!o.ActiveSelf()) return;  // nothing under it is drawn (a hidden look, a hazard's hidden mark)
        std::vector<Box> boxes;
        for (const auto& renderer : o.GetComponents<engine::MeshRenderer>()) {
            if (!renderer->Enabled()) continue;
            // A MeshRenderer is measured as a unit cube around its origin, with its real size
            // coming from the transform. Models below bring their own bounds instead.
            boxes.push_back({o.GetTransform().LocalToWorld(), glm::vec3(-0.5f), glm::vec3(0.5f)});
        }
        for (const auto& renderer : o.GetComponents<engine::ModelMeshRenderer>()) {
            if (!renderer->Enabled() || !renderer->model) continue;
            boxes.push_back({o.GetTransform().LocalToWorld(), renderer->model->boundsMin, renderer->model->boundsMax});
        }
        for (const auto& box : boxes) {
            drawn = true;
            const glm::mat4& model = box.model;
            // The three lowest bits of c choose low or high for x, y and z, so 0 to 7 gives every
            // corner: 5, binary 101, is high x, low y, high z.
            for (int c = 0; c < 8; ++c) {
                const glm::vec3 local{c & 1 ? box.high.x : box.low.x, c & 2 ? box.high.y : box.low.y,
                                      c & 4 ? box.high.z : box.low.z};
                const glm::vec3 p = camera.ToScreen(glm::vec3(model * glm::vec4(local, 1)));
                // A corner at or before the near plane has no usable place on the screen, so the
                // whole object is later counted as covering everything, the strictest answer.
                if (p.z <= camera.nearPlane) behind = true;
                lo = glm::min(lo, glm::vec2(p));
                hi = glm::max(hi, glm::vec2(p));
            }
        }
        for (const auto& child : o.Children()) visit(*child);
    };
    visit(object);
    if (!drawn) return 0;
    if (behind) return 1;
    // Only the part inside the picture counts: on a screen 1000 wide, a box from -200 to 300
    // covers 300, not 500.
    const glm::vec2 size = glm::max(glm::min(hi, screen) - glm::max(lo, glm::vec2(0)), glm::vec2(0));
    return size.x * size.y / (screen.x * screen.y);
}

TEST_F(CameraTest, ARoadObjectNeverCoversTheScreenFromBetweenTheCameraAndTheRunner) {
    // A car of the road's size in the next lane, driving past the runner towards the camera.
    auto car = engine().GetTemplates().Instantiate("Game/Scene1/Prefabs/ob3");
    ASSERT_NE(car, nullptr);
    car->GetTransform().SetLocalScale({0.2492f, 0.24f, 0.24f});
    engine().RunFrame();
    const auto* camera = cameraObject->GetComponent<engine::Camera>().get();
    const glm::vec2 screen = context().Single<engine::Screen>().Size();
    const float eye = CameraPosition().x;
    const float runner = RunnerPosition().x;
    struct Case {
        const char* where;
        float x;
        bool drawn;
    };
    // One car goes through the cases in this order, so the last one shows that a mesh left out
    // earlier is drawn again once it stands far ahead. With the runner at 6.5 and the eye at 9.06,
    // "just passed" is x 7.78.
    const Case cases[] = {
        {"far ahead", runner - 8, true},
        {"beside the runner", runner, true},
        {"just passed", (runner + eye) / 2, false},
        {"at the camera", eye, false},
        {"ahead again, from the pool", runner - 8, true},
    };
    // The car is a model: its mesh is what must be left out and brought back.
    const auto mesh = car->GetComponentInChildren<engine::ModelMeshRenderer>();
    ASSERT_NE(mesh, nullptr);
    for (const auto& c : cases) {
        car->GetTransform().SetPosition({c.x, kRoadY, 0.6f});
        engine().RunFrame();
        // The depths have to be measurable in all the cases, including those where the mesh is
        // switched off.
        const auto span = MeshDepths(*camera, *car);
        ASSERT_TRUE(span.has_value());
        EXPECT_EQ(mesh->Enabled(), c.drawn) << c.where;
        // A mesh that is left out has a share of 0 and passes easily, so this limit matters for
        // the cases that are drawn, above all the car beside the runner.
        EXPECT_LT(ScreenShare(*camera, *car, screen), 0.25f) << c.where;
    }
}

/// A road object of no kind in particular.
class PlainItem : public RoadItem {};

TEST_F(CameraTest, APartOfARoadObjectThatComesInTheWayIsLeftOutHoweverItGotThere) {
    // A road object far ahead with a part on an arm; the part's mesh stands at the arm's end.
    // Each case changes only something below the object's root after frames judged it clear.
    const float eye = CameraPosition().x;
    const float runner = RunnerPosition().x;
    // With the runner at 6.5 and the eye at 9.06 this is 7.78 - (-1.5) = 9.28.
    const float reach = (runner + eye) / 2 - (runner - 8);  // from far ahead to just passed
    struct Case {
        const char* change;
        glm::vec3 partAt;  // the camera looks along -x: -x is away from it
        std::function<void(engine::Transform& arm, engine::Transform& part)> apply;
    };
    // All three changes bring the part to the same spot, reach in front of the item's root: by
    // moving it from -1 to reach, by turning -reach round to +reach, and by stretching 1 to reach.
    // The root itself never moves, so a check that watched only the root would miss them.
    const Case cases[] = {
        {"the part moved towards the camera", {-1, 0, 0},
         [&](engine::Transform&, engine::Transform& part) { part.SetLocalPosition({reach, 0, 0}); }},
        {"the arm turned round", {-reach, 0, 0},
         [](engine::Transform& arm, engine::Transform&) { arm.SetLocalEulerAngles({0, 180, 0}); }},
        {"the arm stretched", {1, 0, 0},
         [&](engine::Transform& arm, engine::Transform&) { arm.SetLocalScale({reach, 1, 1}); }},
    };
    for (const auto& c : cases) {
        auto item = engine().CreateObject("item");
        item->AddComponent<PlainItem>();
        auto arm = engine().CreateObject("arm", item.get());
        auto part = engine().CreateObject("part", arm.get());
        part->GetTransform().SetLocalPosition(c.partAt);
        const auto mesh = part->AddComponent<engine::MeshRenderer>();
        item->GetTransform().SetPosition({runner - 8, kRoadY + 1, 0});
        // The second frame finds nothing changed since the first, so a verdict kept from earlier
        // is in place when the change comes. One frame must then be enough to overturn it.
        engine().RunFrames(2);
        EXPECT_TRUE(mesh->Enabled()) << c.change << ": far ahead";
        c.apply(arm->GetTransform(), part->GetTransform());
        engine().RunFrame();
        EXPECT_FALSE(mesh->Enabled()) << c.change;
        item->Destroy();
        engine().RunFrame();
    }
}

TEST_F(CameraTest, TheSpeedEffectKeepsToTheEdgesOfThePicture) {
    role->OnInvincible();
    RunFor(0.1);
    ASSERT_TRUE(cameraMgr->fx->ActiveSelf());
    const auto* camera = cameraObject->GetComponent<engine::Camera>().get();
    const float width = context().Single<engine::Screen>().Size().x;
    int parts = 0;
    for (const auto& part : cameraMgr->fx->Children()) {
        if (part->GetComponents<engine::MeshRenderer>().empty()) continue;
        ++parts;
        // The part's extent across the picture. On a screen 1000 wide it must end by 150 or begin
        // at 850 or later; a part from 100 to 200 does neither and fails.
        float lo = width, hi = 0;
        const glm::mat4 model = part->GetTransform().LocalToWorld();
        for (int c = 0; c < 8; ++c) {
            const glm::vec3 local{c & 1 ? 0.5f : -0.5f, c & 2 ? 0.5f : -0.5f, c & 4 ? 0.5f : -0.5f};
            const float x = camera->ToScreen(glm::vec3(model * glm::vec4(local, 1))).x;
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        // Nothing of it crosses the road and the houses in the middle.
        EXPECT_TRUE(hi <= 0.15f * width || lo >= 0.85f * width) << part->Name() << ": " << lo << " to " << hi;
    }
    // Without this the test would pass on an effect that has no mesh at all, as the loop would
    // check nothing.
    EXPECT_GT(parts, 0);
}

TEST_F(CameraTest, UvAnimationScrollsAndPutsTheSharedOffsetBack) {
    auto surface = engine().CreateObject("surface");
    auto renderer = surface->AddComponent<engine::MeshRenderer>();
    renderer->texture = "Game/Tex/road";
    auto material = renderer->SharedMaterial();
    // The starting offset is not 0, so putting it back can be told apart from merely clearing it.
    material->SetMainTextureOffset({0.25f, 0});
    auto uv = surface->AddComponent<UVAnimation>();
    uv->Direction = {1, 0};
    uv->Speed = 0.5f;
    uv->allowCurve = true;
    uv->curveX.keys = {{0, 0}, {1, 1}};  // curveY missing: constant scrolling
    RunFor(1.0);
    // Constant scrolling gives 0.25 + 0.5 * 1 s = 0.75; the one curve that is set does not count
    // without the other.
    EXPECT_NEAR(material->MainTextureOffset()->x, 0.75f, 0.01f);
    // Switching the object off has to restore the offset at once, since no frame runs before the
    // next check. The material is shared, so a leftover offset would show on other users of it.
    surface->SetActive(false);
    EXPECT_FLOAT_EQ(material->MainTextureOffset()->x, 0.25f);
}

TEST_F(CameraTest, UvAnimationFollowsBothCurvesWhenAllowed) {
    auto surface = engine().CreateObject("surface");
    auto renderer = surface->AddComponent<engine::MeshRenderer>();
    renderer->texture = "Game/Tex/road";
    auto uv = surface->AddComponent<UVAnimation>();
    uv->allowCurve = true;
    // After 1 s both curves are half way between their keys, one rising from 0 to 1 and the other
    // falling from 1 to 0, so both offsets are 0.5. Direction and Speed are not set here.
    uv->curveX.keys = {{0, 0}, {2, 1}};
    uv->curveY.keys = {{0, 1}, {2, 0}};
    RunFor(1.0);
    const glm::vec2 offset = *renderer->SharedMaterial()->MainTextureOffset();
    EXPECT_NEAR(offset.x, 0.5f, 0.02f);
    EXPECT_NEAR(offset.y, 0.5f, 0.02f);
}

TEST_F(CameraTest, EffectFactoryRemovesTimedEffectsOnly) {
    auto parent = std::make_shared<ui::UiComponent>();
    parent->AddChild(std::make_shared<ui::UiObject>());
    // The last two arguments are the lifetime in seconds, where 0 means no limit, and the child
    // index, where -1 means the end. The plain child is there first, kept goes behind it and timed
    // goes to 0, which pushes kept to index 2.
    auto kept = FXMgr::Ins().CreateEffect(*parent, 10, 20, 0, "buff_chijinbi", 0, -1);
    auto timed = FXMgr::Ins().CreateEffectWithScale(*parent, 30, 40, 0, "buff_chijinbi", 2, 0.5f, 0);
    ASSERT_NE(kept->Wrapper(), nullptr);
    ASSERT_NE(timed->Wrapper(), nullptr);
    EXPECT_EQ(parent->GetChildIndex(*timed), 0);
    EXPECT_EQ(parent->GetChildIndex(*kept), 2);
    EXPECT_EQ(timed->Position(), glm::vec2(30, 40));
    EXPECT_EQ(timed->Wrapper()->Target()->GetTransform().LocalScale(), glm::vec3(2));

    RunFor(0.6);
    EXPECT_TRUE(timed->Wrapper()->Disposed());
    RunFor(5.0);
    EXPECT_FALSE(kept->Wrapper()->Disposed());
    EXPECT_FALSE(kept->Wrapper()->Target()->IsDestroyed());
}

TEST_F(CameraTest, MissingEffectTemplateLeavesAnEmptyHolder) {
    auto parent = std::make_shared<ui::UiComponent>();
    auto holder = FXMgr::Ins().CreateEffect(*parent, 0, 0, 0, "no_such_fx", 1, -1);
    EXPECT_EQ(holder->Wrapper(), nullptr);
    EXPECT_TRUE(log.HasError({"Game/Fx/Pre/no_such_fx"}));
    // Runs past the holder's lifetime of 1 s, so that its removal is also exercised without a
    // wrapper.
    RunFor(1.5);
}

TEST_F(CameraTest, AnimationEventsReachTheirCallbacksOrAreLoggedWhenDebugging) {
    auto model = engine().CreateObject("model");
    auto listener = model->AddComponent<CharactorEventListener>();
    int hits = 0;
    listener->onHit = [&] { ++hits; };
    auto& registry = engine().GetComponentRegistry();
    EXPECT_EQ(registry.Invoke(*model, "OnHit"), 1);
    EXPECT_EQ(hits, 1);

    registry.Invoke(*model, "OnHurt");  // quiet without isDebug
    listener->isDebug = true;
    registry.Invoke(*model, "OnHurt");
    // Once the callbacks are cleared, the same OnHit event is only logged and hits stays at 1.
    listener->ClearAllEvent();
    registry.Invoke(*model, "OnHit");
    EXPECT_EQ(hits, 1);
    std::vector<std::string> infos;
    for (const auto& line : log.lines) {
        if (line.level == engine::LogLevel::Info) infos.push_back(line.text);
    }
    // Three calls found no callback but only two are logged, because the first OnHurt came before
    // isDebug was set. Both the order and the exact texts count.
    EXPECT_EQ(infos, (std::vector<std::string>{"事件：onHurtOver 为空！", "事件：OnHit 为空！"}));
}

}  // namespace
