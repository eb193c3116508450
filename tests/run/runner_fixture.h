#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../frame/frame_fixture.h"
#include "data/game_data.h"
#include "engine/audio.h"
#include "engine/collider.h"
#include "engine/physics_world.h"
#include "engine/rigid_body.h"
#include "frame/event_config.h"
#include "frame/event_mgr.h"
#include "run/game_mgr.h"
#include "run/role.h"
#include "run/runner_components.h"
#include "temp_dir.h"

namespace runner_testing {

/// A fresh engine with the game's assets behind a root of the test's own (with the runner's
/// sounds), the runner components registered, a floor at the road's height and the runner
/// model "M1S0" installed at its start spot, standing.
class RunnerTest : public testing_support::EngineTest {
public:
    static constexpr float kRoadY = -2.4f;

    testing_support::TempDir overlay;
    testing_support::TempDir data;
    std::vector<std::string> heard;  // "source action clip"
    std::shared_ptr<engine::SceneObject> runnerObject;
    std::shared_ptr<parkour::Role> role;

    void SetUp() override {
        for (const char* clip : {"move", "jump", "gameFaile"}) {
            overlay.Write(std::string("Audio/") + clip + ".wav", frame_testing::Wav(0.05));
        }
        std::vector<std::filesystem::path> roots{overlay.Path()};
        if (auto assets = engine::Resources::FindDefaultRoot()) roots.push_back(*assets);
        engine().GetResources().SetRoots(roots);
        engine().GetDataFolder().SetPath(data.Path());
        context().Single<engine::AudioSystem>().SetDevice(std::make_unique<engine::RecordingAudioDevice>(
            [this](const engine::SoundEvent& e) { heard.push_back(e.source + " " + e.action + " " + e.clip); }));
        parkour::RegisterRunnerComponents(engine().GetComponentRegistry());
        physics().SetGroundHeight(kRoadY);

        runnerObject = engine().GetTemplates().Instantiate("Game/Role/M1S0");
        ASSERT_NE(runnerObject, nullptr);
        role = runnerObject->GetComponent<parkour::Role>();
        ASSERT_NE(role, nullptr);
        role->actorConfig.run_speed = 1.0f;
        parkour::GameData::Instance().SetRole(role);
        role->ReSet();
        heard.clear();
    }

    engine::PhysicsWorld& physics() { return context().Single<engine::PhysicsWorld>(); }
    glm::vec3 RunnerPosition() const { return runnerObject->GetTransform().Position(); }

    /// Runs frames until `seconds` of game time have passed.
    void RunFor(double seconds) {
        const double end = engine().GetClock().Time() + seconds - 1e-9;
        while (engine().GetClock().Time() < end) engine().RunFrame();
    }

    int Heard(const std::string& line) const {
        int n = 0;
        for (const auto& h : heard) n += h == line;
        return n;
    }

    /// A run manager of the scene's kind, running, without its road: the run components are
    /// not registered here, so the segment template says it cannot be built.
    std::shared_ptr<parkour::GameMgr> StartedGameMgr() {
        log.AllowError({"Game/Scene1/Prefabs/Scene1 is malformed", "not registered: Road"});
        auto object = engine().CreateObject("GameMgr");
        auto gameMgr = object->AddComponent<parkour::GameMgr>();
        parkour::GameData::Instance().SetGameMgr(gameMgr);
        gameMgr->isStart = true;
        return gameMgr;
    }

    /// An object with a trigger sphere and the component T, at a world position.
    template <class T>
    std::shared_ptr<T> Item(glm::vec3 position, float radius = 0.2f, const std::string& layer = {}) {
        auto object = engine().CreateObject(typeid(T).name());
        if (!layer.empty()) object->SetLayer(engine().GetLayers().Index(layer));
        object->GetTransform().SetPosition(position);
        auto sphere = object->AddComponent<engine::SphereCollider>();
        sphere->radius = radius;
        sphere->trigger = true;
        return object->AddComponent<T>();
    }

    /// Counts the dispatches of a payload-less bus event.
    std::shared_ptr<int> Count(const char* key) {
        auto n = std::make_shared<int>(0);
        parkour::EventMgr::Ins().ReplaceEvent(key, [n] { ++*n; });
        return n;
    }
};

}  // namespace runner_testing
