#include "screens/game_settings.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "data/texts.h"
#include "engine/app_context.h"
#include "engine/durable_file.h"
#include "engine/log.h"
#include "engine/regular_file.h"
#include "ui/ui_root.h"

namespace parkour {

namespace fs = std::filesystem;
using nlohmann::json;

std::map<std::string, std::vector<std::string>> GameSettings::DefaultKeys() {
    return {{"left", {"left", "a"}}, {"right", {"right", "d"}}, {"jump", {"up", "w"}}, {"pause", {"escape"}}};
}

std::string GameSettings::ActionForKey(const std::string& key) const {
    for (const auto& [action, bound] : keys) {
        for (const auto& name : bound) {
            if (name == key) return action;
        }
    }
    return {};
}

namespace {

json ToJson(const GameSettings& s) {
    // Volumes to three places, so that the file reads 0.3 and not 0.30000001192092896.
    auto volume = [](float v) { return std::round(static_cast<double>(v) * 1000) / 1000; };
    json out = {{"musicVolume", volume(s.musicVolume)}, {"effectVolume", volume(s.effectVolume)}, {"mute", s.mute},
                {"fullscreen", s.fullscreen}, {"windowWidth", s.windowWidth}, {"windowHeight", s.windowHeight},
                {"keys", s.keys}, {"ghost", s.ghost}};
    if (!s.language.empty()) out["language"] = s.language;
    if (s.windowX) out["windowX"] = *s.windowX;
    if (s.windowY) out["windowY"] = *s.windowY;
    return out;
}

/// Reads the members it knows; `bad` collects the names of those it had to leave at their default.
GameSettings FromJson(const json& in, std::vector<std::string>& bad) {
    GameSettings s;
    auto volume = [&](const char* name, float& to) {
        if (!in.contains(name)) return;
        const auto& v = in[name];
        if (v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() >= 0 && v.get<double>() <= 1) {
            to = v.get<float>();
        } else {
            bad.push_back(name);
        }
    };
    auto flag = [&](const char* name, bool& to) {
        if (!in.contains(name)) return;
        if (in[name].is_boolean()) {
            to = in[name].get<bool>();
        } else {
            bad.push_back(name);
        }
    };
    // Positions may be negative (a screen left of the primary one) but stay in a sane range.
    auto integer = [&](const char* name, int low, int high) -> std::optional<int> {
        if (!in.contains(name)) return std::nullopt;
        const auto& v = in[name];
        if (v.is_number_integer() && v.get<long long>() >= low && v.get<long long>() <= high) return v.get<int>();
        bad.push_back(name);
        return std::nullopt;
    };
    volume("musicVolume", s.musicVolume);
    volume("effectVolume", s.effectVolume);
    flag("mute", s.mute);
    flag("fullscreen", s.fullscreen);
    flag("ghost", s.ghost);
    if (auto w = integer("windowWidth", GameSettings::kMinWindowSide, GameSettings::kMaxWindowSide)) s.windowWidth = *w;
    if (auto h = integer("windowHeight", GameSettings::kMinWindowSide, GameSettings::kMaxWindowSide)) s.windowHeight = *h;
    if (in.contains("language")) {
        const auto& v = in["language"];
        if (v.is_string() && IsGameLanguage(v.get<std::string>())) {
            s.language = v.get<std::string>();
        } else {
            bad.push_back("language");
        }
    }
    s.windowX = integer("windowX", -GameSettings::kMaxWindowSide, GameSettings::kMaxWindowSide);
    s.windowY = integer("windowY", -GameSettings::kMaxWindowSide, GameSettings::kMaxWindowSide);

    if (in.contains("keys")) {
        const auto& keys = in["keys"];
        if (!keys.is_object()) {
            bad.push_back("keys");
        } else {
            // Only known actions; an action whose list is unusable keeps its default keys.
            for (auto& [action, defaults] : s.keys) {
                if (!keys.contains(action)) continue;
                const auto& list = keys[action];
                std::vector<std::string> names;
                bool usable = list.is_array() && !list.empty();
                for (const auto& name : usable ? list : json::array()) {
                    if (!name.is_string() || name.get_ref<const std::string&>().empty() ||
                        name.get_ref<const std::string&>().size() > GameSettings::kMaxKeyName) {
                        usable = false;
                        break;
                    }
                    names.push_back(name.get<std::string>());
                }
                if (usable) {
                    defaults = std::move(names);
                } else {
                    bad.push_back("keys." + action);
                }
            }
        }
    }
    return s;
}

}  // namespace

GameSettings LoadGameSettings(const fs::path& path, engine::Log& log) {
    const auto file = engine::ReadRegularFile(path, GameSettings::kMaxFileBytes);
    if (file.status == engine::FileReadStatus::Missing) {
        log.Info("no settings file " + path.string() + ": the defaults");
        return {};
    }
    if (!file) {
        log.Error("the settings file " + path.string() + " " + engine::FileReadProblem(file, GameSettings::kMaxFileBytes) +
                  ": the defaults");
        return {};
    }
    const json in = json::parse(file.text, nullptr, false);
    if (in.is_discarded() || !in.is_object()) {
        log.Error("the settings file " + path.string() + " is not a JSON object: the defaults");
        return {};
    }
    std::vector<std::string> bad;
    GameSettings settings = FromJson(in, bad);
    if (!bad.empty()) {
        std::string names;
        for (const auto& name : bad) names += (names.empty() ? "" : ", ") + name;
        log.Error("the settings file " + path.string() + " has unusable " + names + ": their defaults");
    }
    return settings;
}

bool SaveGameSettings(const fs::path& path, const GameSettings& settings, engine::Log& log) {
    const auto written = engine::WriteFileDurably(path, ToJson(settings).dump(2) + "\n");
    if (!written) {
        log.Error(std::string("cannot ") + engine::FileWriteStepName(*written.failed) + " " + path.string() + ": " +
                  std::strerror(written.error) + "; the settings are not kept");
        return false;
    }
    return true;
}

GameSettingsStore::GameSettingsStore(engine::AppContext& context)
    : context_(context), path_(PathIn(context.GetEngine().GetDataFolder().Path())) {
    settings_ = LoadGameSettings(path_, context.GetEngine().GetLog());
}

fs::path GameSettingsStore::PathIn(const fs::path& dataFolder) { return dataFolder / "settings.json"; }

void GameSettingsStore::Set(const GameSettings& settings) {
    if (settings == settings_) return;
    settings_ = settings;
    ApplySound();
    SaveGameSettings(path_, settings_, context_.GetEngine().GetLog());
}

void GameSettingsStore::ApplySound() const {
    auto& root = context_.Single<ui::UiRoot>();
    root.SetMusicVolume(settings_.musicVolume);
    root.SetEffectVolume(settings_.effectVolume);
    root.SetSoundVolume(settings_.mute ? 0.0f : 1.0f);
}

}  // namespace parkour
