#include "screens/settings_window.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/app_context.h"
#include "data/texts.h"
#include "screens/game_language.h"
#include "screens/game_settings.h"
#include "ui/button.h"
#include "ui/packages.h"
#include "ui/widgets.h"

namespace parkour {

namespace {

GameSettingsStore& Store() { return engine::AppContext::Current().Single<GameSettingsStore>(); }

/// Whole tenths, so that repeated steps never drift off 0 or 1.
float Stepped(float volume, float by) { return std::clamp(std::round((volume + by) * 10.0f) / 10.0f, 0.0f, 1.0f); }

std::string Percent(float volume) { return std::to_string(static_cast<int>(std::lround(volume * 100))) + "%"; }

}  // namespace

ViewAttr SettingsWindow::Attr() { return {"Game/UI/Settings", "Settings", "Frame_settings", false}; }

void SettingsWindow::InitUI() {
    engine::AppContext::Current().Single<ui::UiPackages>().AddPackage(Attr().PackagePath());
    CreateWindow<SettingsWindow>();
    InitEvent();
}

void SettingsWindow::InitEvent() {
    std::weak_ptr<SettingsWindow> weak = std::static_pointer_cast<SettingsWindow>(shared_from_this());
    auto on = [this, weak](const char* name, auto action) {
        if (auto* button = SearchChild(name)) {
            button->OnClick().Add([weak, action] {
                if (auto self = weak.lock()) action(*self);
            });
        }
    };
    on("n0", [](SettingsWindow& w) { w.HideWindow(); });
    on("n1", [](SettingsWindow& w) { w.ChangeMusic(-kStep); });
    on("n2", [](SettingsWindow& w) { w.ChangeMusic(kStep); });
    on("n4", [](SettingsWindow& w) { w.ChangeEffect(-kStep); });
    on("n5", [](SettingsWindow& w) { w.ChangeEffect(kStep); });
    on("n7", [](SettingsWindow& w) { w.ToggleMute(); });
    on("n8", [](SettingsWindow& w) { w.ToggleFullscreen(); });
    on("n10", [](SettingsWindow& w) { w.NextLanguage(); });
    on("n11", [](SettingsWindow& w) { w.ToggleGhost(); });
}

void SettingsWindow::InitData() {
    BaseWindow::InitData();
    Refresh();
}

void SettingsWindow::Change(void (*edit)(GameSettings&, float), float by) {
    auto& store = Store();
    GameSettings settings = store.Get();
    if (store.isFullscreen) settings.fullscreen = store.isFullscreen();
    edit(settings, by);
    store.Set(settings);
    Refresh();
}

void SettingsWindow::ChangeMusic(float by) {
    Change([](GameSettings& s, float d) { s.musicVolume = Stepped(s.musicVolume, d); }, by);
}

void SettingsWindow::ChangeEffect(float by) {
    Change([](GameSettings& s, float d) { s.effectVolume = Stepped(s.effectVolume, d); }, by);
}

void SettingsWindow::ToggleMute() {
    Change([](GameSettings& s, float) { s.mute = !s.mute; }, 0);
}

void SettingsWindow::ToggleGhost() {
    Change([](GameSettings& s, float) { s.ghost = !s.ghost; }, 0);
}

void SettingsWindow::ToggleFullscreen() {
    Change([](GameSettings& s, float) { s.fullscreen = !s.fullscreen; }, 0);
    auto& store = Store();
    if (store.setFullscreen) store.setFullscreen(store.Get().fullscreen);
}

void SettingsWindow::NextLanguage() {
    const std::string& shown = Texts().Language();
    auto at = std::find(kGameLanguages.begin(), kGameLanguages.end(), shown);
    const auto next = at == kGameLanguages.end() || at + 1 == kGameLanguages.end() ? kGameLanguages.begin() : at + 1;
    ChangeLanguage(engine::AppContext::Current(), *next);
    Refresh();
}

void SettingsWindow::Refresh() {
    const auto& store = Store();
    const GameSettings& s = store.Get();
    const bool fullscreen = store.isFullscreen ? store.isFullscreen() : s.fullscreen;
    auto text = [this](const char* name, const std::string& value) {
        if (auto* field = dynamic_cast<ui::TextField*>(SearchChild(name))) field->SetText(value);
    };
    auto title = [this](const char* name, bool on) {
        if (auto* button = dynamic_cast<ui::Button*>(SearchChild(name))) button->SetTitle(Local(on ? "settings.on" : "settings.off"));
    };
    text("n3", Percent(s.musicVolume));
    text("n6", Percent(s.effectVolume));
    title("n7", s.mute);
    title("n8", fullscreen);
    title("n11", s.ghost);
}

}  // namespace parkour
