/*
 * Loads, checks, saves and applies the player's settings. The store's constructor reads the file
 * through LoadGameSettings, where FromJson starts from the defaults and replaces only the members
 * that pass their check. Changes at run time go through Set, which pushes them to sound,
 * presentation, ghost and clock and writes the file last. Apply pushes the same values without
 * writing, and sets the clock on the run manager directly instead of submitting it as a run input.
 */
#include "screens/game_settings.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <span>
#include <nlohmann/json.hpp>

#include "data/game_data.h"
#include "data/texts.h"
#include "engine/app_context.h"
#include "engine/durable_file.h"
#include "engine/log.h"
#include "engine/regular_file.h"
#include "frame/presentation_prefs.h"
#include "run/game_mgr.h"
#include "run/ghost_race.h"
#include "run/run_inputs.h"
#include "ui/text_metrics.h"
#include "ui/ui_root.h"

namespace parkour {

namespace fs = std::filesystem;
using nlohmann::json;

// The action names in this table and the next are the ones FromJson looks for in the file, so an
// action missing here cannot be bound from there.
std::map<std::string, std::vector<std::string>> GameSettings::DefaultKeys() {
    return {{"left", {"left", "a"}}, {"right", {"right", "d"}}, {"jump", {"up", "w"}}, {"pause", {"escape"}}};
}

std::map<std::string, std::vector<std::string>> GameSettings::DefaultPadKeys() {
    return {{"left", {"pad-left"}}, {"right", {"pad-right"}}, {"jump", {"pad-south", "pad-up"}}, {"pause", {"pad-start"}}};
}

// The first match wins: the keyboard table before the controller one, and within a table the
// actions in the map's alphabetical order. A key bound to both "left" and "jump" therefore gives
// "jump".
std::string GameSettings::ActionForKey(const std::string& key) const {
    for (const auto* table : {&keys, &padKeys}) {
        for (const auto& [action, bound] : *table) {
            for (const auto& name : bound) {
                if (name == key) return action;
            }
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
                {"keys", s.keys}, {"padKeys", s.padKeys}, {"reducedMotion", s.reducedMotion},
                {"colourSafe", s.colourSafe}, {"runSpeed", s.runSpeed}, {"textSize", s.textSize},
                {"pauseOnFocusLoss", s.pauseOnFocusLoss}, {"ghost", s.ghost}};
    // An unset language or position is left out of the file, so that the next load finds it absent
    // and leaves it unset.
    if (!s.language.empty()) out["language"] = s.language;
    if (s.windowX) out["windowX"] = *s.windowX;
    if (s.windowY) out["windowY"] = *s.windowY;
    return out;
}

/// Reads the members it knows; `bad` collects the names of those it had to leave at their default.
GameSettings FromJson(const json& in, std::vector<std::string>& bad) {
    // Starts with every default in place, so a member that is absent or rejected below needs no
    // further handling.
    GameSettings s;
    auto volume = [&](const char* name, float& to) {
        if (!in.contains(name)) return;
        const auto& v = in[name];
        // The type is tested first, because get<double> throws on a string or an object. Both ends
        // are allowed: 0 and 1 pass, 1.5 is reported in `bad`.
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
        // Compared as long long before the narrowing to int. 4294967496 would narrow to 200 and
        // pass for a window side; here it is above `high` and rejected.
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
        // A rejected language stays empty, which ChooseStartLanguage treats like a first start: it
        // takes the locale's.
        if (v.is_string() && IsGameLanguage(v.get<std::string>())) {
            s.language = v.get<std::string>();
        } else {
            bad.push_back("language");
        }
    }
    // Assigned without a test, unlike the size above: nothing returned means "unset" here, while
    // the width and height must keep their default numbers.
    s.windowX = integer("windowX", -GameSettings::kMaxWindowSide, GameSettings::kMaxWindowSide);
    s.windowY = integer("windowY", -GameSettings::kMaxWindowSide, GameSettings::kMaxWindowSide);

    // Only known actions; an action whose list is unusable keeps its default keys.
    auto bindings = [&](const char* member, std::map<std::string, std::vector<std::string>>& table) {
        if (!in.contains(member)) return;
        const auto& given = in[member];
        if (!given.is_object()) {
            bad.push_back(member);
            return;
        }
        // `defaults` refers to the entry inside the settings, so assigning to it replaces the
        // binding in place. Walking this table and not the file's object means that extra actions
        // in the file are neither read nor reported.
        for (auto& [action, defaults] : table) {
            if (!given.contains(action)) continue;
            const auto& list = given[action];
            std::vector<std::string> names;
            bool usable = list.is_array() && !list.empty();
            // A value that is no array, or an empty one, is swapped for an empty array: the loop
            // is skipped and `usable` stays false.
            for (const auto& name : usable ? list : json::array()) {
                // is_string must come first, since get_ref throws on another type. The length
                // limit counts bytes, not characters.
                if (!name.is_string() || name.get_ref<const std::string&>().empty() ||
                    name.get_ref<const std::string&>().size() > GameSettings::kMaxKeyName) {
                    usable = false;
                    break;
                }
                names.push_back(name.get<std::string>());
            }
            if (usable) {
                // Reached only when the whole list has passed. With ["a", 5] for "left" the number
                // spoils the list: both default keys stay and "keys.left" is reported.
                defaults = std::move(names);
            } else {
                bad.push_back(std::string(member) + "." + action);
            }
        }
    };
    bindings("keys", s.keys);
    bindings("padKeys", s.padKeys);

    flag("reducedMotion", s.reducedMotion);
    flag("colourSafe", s.colourSafe);
    flag("pauseOnFocusLoss", s.pauseOnFocusLoss);
    // Only the offered steps: a clock or text size of another value was never chosen here.
    auto step = [&](const char* name, int& to, std::span<const int> allowed) {
        if (!in.contains(name)) return;
        const auto& v = in[name];
        // Needs a JSON integer equal to one of the steps: 85 passes for runSpeed, while 90 and
        // 85.0 are reported and leave 100.
        if (v.is_number_integer() && std::ranges::find(allowed, v.get<long long>()) != allowed.end()) {
            to = v.get<int>();
        } else {
            bad.push_back(name);
        }
    };
    step("runSpeed", s.runSpeed, GameSettings::kRunSpeeds);
    step("textSize", s.textSize, GameSettings::kTextSizes);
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
    // The last argument turns exceptions off: broken text comes back as a discarded value, tested
    // next, instead of a throw at start.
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
    // What needs no screen or sound device holds from the first frame on.
    ApplyPresentation();
}

fs::path GameSettingsStore::PathIn(const fs::path& dataFolder) { return dataFolder / "settings.json"; }

void GameSettingsStore::Set(const GameSettings& settings) {
    // Equal settings stop here, so setting the same values again neither writes the file nor
    // submits a clock input.
    if (settings == settings_) return;
    // Must be worked out before the assignment below, after which both sides would be the same.
    const bool clockChanged = settings.runSpeed != settings_.runSpeed;
    settings_ = settings;
    ApplySound();
    ApplyPresentation();
    context_.Single<GhostRace>().enabled = settings_.ghost;
    // A change of clock in the middle of a run is one of its inputs, so that a replay plays it
    // on the same tick.
    if (clockChanged) context_.Single<RunInputs>().SubmitClock(settings_.RunClockScale());
    // Last, and its result is not used: when the write fails, the log says so and the new settings
    // still hold in memory until the game ends.
    SaveGameSettings(path_, settings_, context_.GetEngine().GetLog());
}

void GameSettingsStore::Apply() const {
    ApplySound();
    ApplyPresentation();
    context_.Single<GhostRace>().enabled = settings_.ghost;
    // Without a run manager the factor is not set anywhere, so Apply has to be called once the
    // manager exists. A runSpeed of 85 gives 0.85.
    if (auto gameMgr = GameData::Instance().GetGameMgr()) gameMgr->clockScale = settings_.RunClockScale();
}

void GameSettingsStore::ApplyPresentation() const {
    auto& prefs = context_.Single<PresentationPrefs>();
    prefs.reducedMotion = settings_.reducedMotion;
    prefs.colourSafe = settings_.colourSafe;
    // Percent to factor: 125 becomes 1.25.
    context_.Single<ui::TextMetrics>().SetScale(static_cast<float>(settings_.textSize) / 100.0f);
}

void GameSettingsStore::ApplySound() const {
    auto& root = context_.Single<ui::UiRoot>();
    root.SetMusicVolume(settings_.musicVolume);
    root.SetEffectVolume(settings_.effectVolume);
    // Mute acts on a separate overall volume. The music and effect volumes above are set even
    // while muted, so unmuting only has to put this one back to 1.
    root.SetSoundVolume(settings_.mute ? 0.0f : 1.0f);
}

}  // namespace parkour
