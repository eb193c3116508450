#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "temp_dir.h"
#include "ui/packages.h"
#include "view/game_driver.h"
#include "view/ui_mgr.h"

namespace view_testing {

/// A package file with full-screen components, each holding a text "n1"; `withPages` ones also
/// carry the controller "c1" with three pages.
inline std::string PackageJson(const std::string& id, const std::string& name,
                               const std::vector<std::string>& components,
                               const std::vector<std::string>& withPages = {}) {
    std::string json = R"({"id": ")" + id + R"(", "name": ")" + name + R"(", "components": {)";
    auto add = [&](const std::string& component, bool pages) {
        if (json.back() == '}') json += ",";
        json += "\"" + component + R"(": {"width": 720, "height": 1280,)";
        if (pages) json += R"("controllers": [{"name": "c1", "pages": ["a", "b", "c"]}],)";
        json += R"("children": [{"type": "text", "name": "n1", "text": "hi"}]})";
    };
    for (const auto& c : components) add(c, false);
    for (const auto& c : withPages) add(c, true);
    return json + "}}";
}

/// A fresh context with the screens' packages (and the tests' own "Test/UI/Views") in an asset
/// root of its own, a start-up parent for views and the driver object, as start-up makes them.
class ViewTest : public testing_support::EngineTest {
  public:
    testing_support::TempDir assets;

    ViewTest() {
        engine().GetResources().SetRoots({assets.Path()});
        Write("Game/UI/Game", "gamepk01", "Game",
              {"TouchScreen", "Frame_ad", "Frame_gameover", "Frame_tips", "Game"});
        Write("Game/UI/Main", "mainpk01", "Main", {"Main"});
        Write("Game/UI/Parkour", "parkpk01", "Parkour", {"Parkour", "Frame"});
        Write("Game/UI/Privacy", "privpk01", "Privacy", {"Privacy"});
        Write("Game/UI/Splash", "splapk01", "Splash", {"Splash"});
        Write("Game/UI/Common", "commpk01", "Common", {"Frame_gain"});
        Write("Game/UI/AD", "adpk0001", "AD", {"Frame_ad"});
        Write("Test/UI/Views", "testpk01", "Views", {"Counting", "Popup"}, {"Paged"});
        // The stand-in packages carry none of the screens' children, and this root holds no other
        // asset: the real screens opened here say what they lack.
        for (auto parts : {std::initializer_list<std::string_view>{"resource not found: "},
                           {"the component Main lacks"}, {"which the tables lack"}, {"role M1S0 is null"},
                           {"no preview model with a Role"}, {"ParkourView: the package lacks"},
                           {"ParkourView: no runner model"}, {"ParkourView: there is no run manager"},
                           {"ParkourFailView: the component Frame has no"}}) {
            log.AllowError(parts);
        }
        startUp = engine().CreateObject("Launch");
        mgr().SetUiParent(startUp.get());
        driver = parkour::GameDriver::Create(engine());
    }

    void Write(const std::string& path, const std::string& id, const std::string& name,
               const std::vector<std::string>& components, const std::vector<std::string>& withPages = {}) {
        assets.Write(path + ".json", PackageJson(id, name, components, withPages));
    }

    parkour::UIMgr& mgr() { return parkour::UIMgr::Ins(); }
    /// Runs frames for `seconds` of game time (60 frames a second).
    void Seconds(double seconds) { engine().RunFrames(static_cast<int>(std::lround(seconds * 60))); }

    /// The managed views as "Class:order" for the shown ones and "Class:order:hidden" for the others.
    std::vector<std::string> Views() {
        std::vector<std::string> out;
        for (const auto& view : mgr().BaseViews()) {
            out.push_back(view->ClassName() + ":" + std::to_string(view->SortingOrder()) +
                          (view->IsShown() ? "" : ":hidden"));
        }
        return out;
    }

    bool Logged(const std::string& text) const {
        for (const auto& line : log.lines) {
            if (line.text == text) return true;
        }
        return false;
    }

    std::shared_ptr<engine::SceneObject> startUp;
    std::shared_ptr<parkour::GameDriver> driver;
};

}  // namespace view_testing
