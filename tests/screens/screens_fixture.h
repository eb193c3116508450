#pragma once

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "data/save_data.h"
#include "engine_fixture.h"
#include "hostlink/host.h"
#include "hostlink/host_link.h"
#include "temp_dir.h"
#include "view/game_driver.h"
#include "view/ui_mgr.h"

namespace screens_testing {

/// A fresh context on the project's real assets with a data folder of its own and a recording
/// host, so that the screens are tested with the packages and templates the game ships.
class ScreensTest : public testing_support::EngineTest {
  public:
    static engine::EngineConfig Config(const testing_support::TempDir& data) {
        auto config = testing_support::TestConfig();
        config.resourceRoots = {PARKOUR_ASSETS_DIR};
        config.dataFolder = data.Path();
        config.today = 20260305;
        return config;
    }

    explicit ScreensTest(
        std::unique_ptr<testing_support::TempDir> folder = std::make_unique<testing_support::TempDir>())
        : EngineTest(Config(*folder)), data(std::move(folder)) {
        host = std::make_shared<hostlink::RecordingHost>();
        context().Single<hostlink::HostLink>().SetHost(host);
    }

    /// A parent for views and the driver object, as start-up makes them, without opening any
    /// screen: for tests of one view.
    void PrepareViews() {
        parent = engine().CreateObject("Launch");
        mgr().SetUiParent(parent.get());
        parkour::GameDriver::Create(engine());
    }

    /// A save on disk as an earlier launch left it: the first-start record with the members of
    /// `record` (a JSON object) over it.
    void WriteSave(const std::string& record) const {
        auto full = parkour::ToOrderedJson(parkour::FirstStartSave(20260305));
        const auto given = nlohmann::ordered_json::parse(record);
        for (const auto& [name, value] : given.items()) full[name] = value;
        data->Write("Res/SaveData.json", R"({"enity":[)" + full.dump() + "]}");
    }
    int SavedPrivacyType() const {
        std::ifstream in(data->Path() / "Res" / "SaveData.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto at = text.find("\"privacyType\":");
        return at == std::string::npos ? -1 : std::stoi(text.substr(at + 14));
    }

    parkour::UIMgr& mgr() { return parkour::UIMgr::Ins(); }
    void Seconds(double seconds) { engine().RunFrames(static_cast<int>(std::lround(seconds * 60))); }

    std::vector<std::string> HostMethods() const {
        std::vector<std::string> out;
        for (const auto& call : host->Calls()) out.push_back(call.method);
        return out;
    }

    /// The managed views as "Class:order", with ":hidden" for those not shown.
    std::vector<std::string> Views() {
        std::vector<std::string> out;
        for (const auto& view : mgr().BaseViews()) {
            out.push_back(view->ClassName() + ":" + std::to_string(view->SortingOrder()) +
                          (view->IsShown() ? "" : ":hidden"));
        }
        return out;
    }

    std::unique_ptr<testing_support::TempDir> data;
    std::shared_ptr<hostlink::RecordingHost> host;
    std::shared_ptr<engine::SceneObject> parent;
};

}  // namespace screens_testing
