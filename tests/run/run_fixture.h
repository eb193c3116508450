#pragma once

#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "data/game_configs.h"
#include "data/game_data.h"
#include "engine/resources.h"
#include "engine_fixture.h"
#include "frame/event_mgr.h"
#include "run/game_mgr.h"
#include "run/pool_mgr.h"
#include "run/road.h"
#include "run/runner_components.h"
#include "temp_dir.h"

namespace run_testing {

/// A fresh engine over the game's assets, with a root of the test's own in front of them (for
/// tables and templates a test replaces), a data folder of its own, a fixed date, and the run's
/// components registered.
class RunTest : public testing_support::EngineTest {
public:
    static constexpr int kToday = 20260305;

    testing_support::TempDir overlay;
    testing_support::TempDir data;

    RunTest() {
        std::vector<std::filesystem::path> roots{overlay.Path()};
        if (auto assets = engine::Resources::FindDefaultRoot()) roots.push_back(*assets);
        engine().GetResources().SetRoots(roots);
        engine().GetDataFolder().SetPath(data.Path());
        engine().GetLocalDate().Fix(kToday);
        parkour::RegisterRunComponents(engine().GetComponentRegistry());
        parkour::RegisterRunnerComponents(engine().GetComponentRegistry());
    }

    /// Replaces a configuration table: `rows` is the JSON array of its records.
    void Table(const std::string& type, const std::string& rows) {
        overlay.Write("Game/JsonConfig/" + type + ".json", R"({"enity": )" + rows + "}");
    }

    /// A lone segment, outside any run manager.
    std::shared_ptr<parkour::Road> Segment() {
        return engine().CreateObject("segment")->AddComponent<parkour::Road>();
    }

    /// The run manager as the scene builds it.
    std::shared_ptr<parkour::GameMgr> Manager() {
        return engine().CreateObject("GameMgr")->AddComponent<parkour::GameMgr>();
    }

    struct Placed {
        std::string key;
        glm::vec3 position;
        bool active;
    };
    /// Everything a segment has placed, key by key in the order placed.
    static std::vector<Placed> PlacedOn(const parkour::Road& road) {
        std::vector<Placed> placed;
        for (const auto& [key, list] : road.barrierPool) {
            for (const auto& go : list) placed.push_back({key, go->GetTransform().LocalPosition(), go->ActiveSelf()});
        }
        return placed;
    }

    static parkour::GameMapConfig Layout(std::string map, int id = 1, int type = 1) {
        parkour::GameMapConfig row;
        row.id = id;
        row.type = type;
        row.map = std::move(map);
        return row;
    }

    /// Three rows of ten cells as the map editor writes them, with `code` at one cell.
    static std::string OneCell(int row, int column, int code) {
        std::string map;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 10; ++c) {
                map += std::to_string(r == row && c == column ? code : 0);
                map += c < 9 ? "," : ";";
            }
        }
        return map;
    }

    /// Records the int payloads dispatched under `key`.
    std::shared_ptr<std::vector<int>> Record(const char* key) {
        auto seen = std::make_shared<std::vector<int>>();
        parkour::EventMgr::Ins().ReplaceEvent<int>(key, [seen](int value) { seen->push_back(value); });
        return seen;
    }
};

}  // namespace run_testing
