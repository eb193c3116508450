#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/scene_object.h"
#include "host/sdk_controller.h"
#include "run/game_mgr.h"
#include "run/role.h"
#include "run/run_scene.h"
#include "screens/start_scene.h"
#include "screens_fixture.h"
#include "ui/ui_component.h"
#include "ui/widgets.h"

namespace screens_testing {

/// The shipped assets with the view framework, the run scene and the host receiver as start-up
/// builds them, but no screen open: each test opens the screens it is about. The scene is built
/// on first use, so that a test can write the save that the run manager reads first.
class RunScreensTest : public ScreensTest {
  public:
    RunScreensTest() {
        context().Single<engine::AudioSystem>().SetDevice(std::make_unique<engine::RecordingAudioDevice>(
            [this](const engine::SoundEvent& event) { sounds.push_back(event.source + " " + event.action + " " + event.clip); }));
    }

    void BuildScene() {
        if (built_) return;
        built_ = true;
        parkour::RegisterGameComponents(engine().GetComponentRegistry());
        PrepareViews();
        parkour::CreateHostReceiver(context());
        parkour::LoadRunScene(engine());
    }

    parkour::GameMgr& gameMgr() {
        BuildScene();
        return *parkour::GameData::Instance().GetGameMgr();
    }
    std::shared_ptr<parkour::Role> runner() { return parkour::GameData::Instance().GetRole(); }

    /// The host reports the ad in progress as watched; delivered at the next frame's start.
    void CompleteAd() {
        context().Single<hostlink::HostLink>().PostToReceiver("onCompleteSeeAd", "");
        engine().RunFrame();
    }

    /// `root` ("n4/n0/n4") below a view's component.
    template <class T = ui::UiObject>
    static T* Child(const parkour::BaseView& view, const std::string& path) {
        ui::UiObject* at = view.ui.get();
        std::size_t from = 0;
        while (at && from <= path.size()) {
            const auto slash = path.find('/', from);
            const auto name = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
            auto* component = dynamic_cast<ui::UiComponent*>(at);
            at = component ? component->GetChild(name) : nullptr;
            if (slash == std::string::npos) break;
            from = slash + 1;
        }
        return dynamic_cast<T*>(at);
    }
    static std::string Text(const parkour::BaseView& view, const std::string& path) {
        auto* field = Child<ui::TextField>(view, path);
        return field ? field->Text() : "<no text " + path + ">";
    }
    /// A click as the toolkit delivers it, refused (false) when the object is not on screen.
    bool Click(const parkour::BaseView& view, const std::string& path) {
        auto* object = Child(view, path);
        if (!object || !object->VisibleInTree()) return false;
        object->OnClick().Call();
        return true;
    }

    bool Logged(const std::string& text) const {
        for (const auto& line : log.lines) {
            if (line.text == text) return true;
        }
        return false;
    }

    bool Played(const std::string& line) const {
        for (const auto& sound : sounds) {
            if (sound == line) return true;
        }
        return false;
    }

    std::vector<std::string> sounds;

  private:
    bool built_ = false;
};

}  // namespace screens_testing
