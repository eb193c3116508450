/*
 * Runs the settings pop-up from one shared store. InitUI finds the widgets and InitEvent ties each
 * button to a method. An option's method passes a small edit to Change, which copies the stored
 * settings, edits the copy, writes it back and calls Refresh; Refresh then fills the widgets from
 * the store again. Key bindings take a longer way: Rebind starts a capture, waitingAction_ and
 * waitingPad_ record which button is waiting, and Take receives the pressed key. Switching tabs,
 * resetting the keys or closing the pop-up ends such a wait.
 */
#include "screens/settings_window.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "data/texts.h"
#include "engine/app_context.h"
#include "screens/game_language.h"
#include "screens/game_settings.h"
#include "screens/key_bindings.h"
#include "ui/button.h"
#include "ui/packages.h"
#include "ui/page_controller.h"
#include "ui/widgets.h"

namespace parkour {

namespace {

GameSettingsStore& Store() { return engine::AppContext::Current().Single<GameSettingsStore>(); }
KeyCapture& Capture() { return engine::AppContext::Current().Single<KeyCapture>(); }

/// Whole tenths, so that repeated steps never drift off 0 or 1.
float Stepped(float volume, float by) { return std::clamp(std::round((volume + by) * 10.0f) / 10.0f, 0.0f, 1.0f); }

// Rounds to the nearest whole percent instead of cutting off, so a float a hair under its tenth
// does not read one percent low: 0.3f gives "30%".
std::string Percent(float volume) { return std::to_string(static_cast<int>(std::lround(volume * 100))) + "%"; }

/// The offered value after `now`, round again after the last; the first when `now` is not one.
int NextOf(std::span<const int> offered, int now) {
    // The increment runs only when the value was found, so at never moves past the end. With 100,
    // 85, 70 offered, 85 gives 70, 70 gives 100, and a stray 90 gives 100. The span must not be
    // empty, as front() is read without a check.
    auto at = std::ranges::find(offered, now);
    if (at == offered.end() || ++at == offered.end()) return offered.front();
    return *at;
}

ui::LocalText OnOff(bool on) { return Local(on ? "settings.on" : "settings.off"); }

// The action's identifier is the tail of its text key, so an action added to kActions needs a text
// under "access." too.
std::string ActionName(const std::string& action) { return Tr("access." + action); }

// The position in this array is the page number: InitEvent hands it to ShowPage and Refresh
// compares it with the controller's index, so the order must match the controller's pages.
constexpr const char* kTabs[] = {"t0", "t1", "t2"};

}  // namespace

ViewAttr SettingsWindow::Attr() { return {"Game/UI/Settings", "Settings", "Frame_settings", false}; }

void SettingsWindow::InitUI() {
    // The order counts: the package is added first, the window is created next, and then its
    // content is searched.
    engine::AppContext::Current().Single<ui::UiPackages>().AddPackage(Attr().PackagePath());
    CreateWindow<SettingsWindow>();
    // pages_ stays null without a content pane; ShowPage then does nothing and Refresh marks the
    // first tab.
    if (auto* content = ContentPane()) pages_ = content->GetController("c1");
    // The hint's own text is copied here, before the first Refresh can replace it; otherwise there
    // would be nothing to put back once the keys are the defaults again.
    if (auto* hint = dynamic_cast<ui::TextField*>(SearchChild("n9"))) {
        if (hint->Local() != nullptr) hintLocal_ = *hint->Local();
        hintPlain_ = hint->Text();
    }
    InitEvent();
}

void SettingsWindow::InitEvent() {
    // The click handlers hold a weak pointer, so that a button owned by the window does not keep
    // the window alive; a press after the window is gone does nothing. shared_from_this needs the
    // window to be held by a shared_ptr already.
    std::weak_ptr<SettingsWindow> weak = std::static_pointer_cast<SettingsWindow>(shared_from_this());
    auto on = [this, weak](const std::string& name, auto action) {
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
    for (int page = 0; page < 3; ++page) {
        // The page is captured by value, since the loop variable is gone by the time the tab is
        // pressed.
        on(kTabs[page], [page](SettingsWindow& w) { w.ShowPage(page); });
    }
    on("a2", [](SettingsWindow& w) { w.ToggleReducedMotion(); });
    on("a4", [](SettingsWindow& w) { w.ToggleColourSafe(); });
    on("a6", [](SettingsWindow& w) { w.NextRunSpeed(); });
    on("a8", [](SettingsWindow& w) { w.NextTextSize(); });
    on("a10", [](SettingsWindow& w) { w.TogglePauseOnFocusLoss(); });
    on("a12", [](SettingsWindow& w) { w.ToggleGhost(); });
    // Each action has two buttons, "kb_" for the keyboard and "kp_" for the controller. Refresh
    // builds the same names, so the prefixes must change in both places.
    for (const std::string action : GameSettings::kActions) {
        on("kb_" + action, [action](SettingsWindow& w) { w.Rebind(action, false); });
        on("kp_" + action, [action](SettingsWindow& w) { w.Rebind(action, true); });
    }
    on("k_reset", [](SettingsWindow& w) { w.ResetKeys(); });
    on("n10", [](SettingsWindow& w) { w.NextLanguage(); });
}

void SettingsWindow::InitData() {
    BaseWindow::InitData();
    Note("");
    Refresh();
}

void SettingsWindow::onPopupClosed() {
    // Capture is shared through the app context, so it is cancelled here only when this window has
    // a wait of its own.
    if (!waitingAction_.empty()) Capture().Cancel();
    waitingAction_.clear();
}

// The edit is a plain function pointer, so the lambdas passed in cannot capture anything; a step
// size travels through by instead, and the toggles pass 0 and ignore it.
void SettingsWindow::Change(void (*edit)(GameSettings&, float), float by) {
    auto& store = Store();
    GameSettings settings = store.Get();
    // The window's real state replaces the stored one before the edit. If the store says false
    // while the window is fullscreen, a toggle flips true to false rather than asking for
    // fullscreen again.
    if (store.isFullscreen) settings.fullscreen = store.isFullscreen();
    edit(settings, by);
    // Stored before Refresh, which reads the store and not this copy.
    store.Set(settings);
    Refresh();
}

void SettingsWindow::ChangeMusic(float by) {
    // A step up from 0.7 gives 0.8; at 1 a further step is clamped and stays 1.
    Change([](GameSettings& s, float d) { s.musicVolume = Stepped(s.musicVolume, d); }, by);
}

void SettingsWindow::ChangeEffect(float by) {
    Change([](GameSettings& s, float d) { s.effectVolume = Stepped(s.effectVolume, d); }, by);
}

void SettingsWindow::ToggleMute() {
    Change([](GameSettings& s, float) { s.mute = !s.mute; }, 0);
}

void SettingsWindow::ToggleFullscreen() {
    Change([](GameSettings& s, float) { s.fullscreen = !s.fullscreen; }, 0);
    auto& store = Store();
    if (store.setFullscreen) store.setFullscreen(store.Get().fullscreen);
}

void SettingsWindow::ShowPage(int page) {
    if (pages_ == nullptr) return;
    // The wait ends with the tab change, so a key pressed on another page is not taken as a
    // binding.
    if (!waitingAction_.empty()) {
        Capture().Cancel();
        waitingAction_.clear();
    }
    Note("");
    pages_->SetSelectedIndex(page);
    // Comes after the index is set, because the tab icons are chosen from the controller's
    // selected index.
    Refresh();
}

void SettingsWindow::ToggleReducedMotion() {
    Change([](GameSettings& s, float) { s.reducedMotion = !s.reducedMotion; }, 0);
}

void SettingsWindow::ToggleColourSafe() {
    Change([](GameSettings& s, float) { s.colourSafe = !s.colourSafe; }, 0);
}

void SettingsWindow::NextRunSpeed() {
    Change([](GameSettings& s, float) { s.runSpeed = NextOf(GameSettings::kRunSpeeds, s.runSpeed); }, 0);
}

void SettingsWindow::NextTextSize() {
    Change([](GameSettings& s, float) { s.textSize = NextOf(GameSettings::kTextSizes, s.textSize); }, 0);
}

void SettingsWindow::TogglePauseOnFocusLoss() {
    Change([](GameSettings& s, float) { s.pauseOnFocusLoss = !s.pauseOnFocusLoss; }, 0);
}

void SettingsWindow::ToggleGhost() {
    Change([](GameSettings& s, float) { s.ghost = !s.ghost; }, 0);
}

void SettingsWindow::Rebind(const std::string& action, bool pad) {
    auto& capture = Capture();
    // Worked out before the wait is cleared below. Both parts must match: pressing the controller
    // button of an action whose keyboard button is waiting starts a new wait instead of ending the
    // old one.
    const bool same = waitingAction_ == action && waitingPad_ == pad;
    capture.Cancel();
    // The action parameter is a reference, so a caller must not pass waitingAction_ itself: it
    // would be emptied here.
    waitingAction_.clear();
    if (same) {  // pressed again: no longer waiting
        Note("");
        Refresh();
        return;
    }
    waitingAction_ = action;
    waitingPad_ = pad;
    std::weak_ptr<SettingsWindow> weak = std::static_pointer_cast<SettingsWindow>(shared_from_this());
    // The action and kind are copied into the callback, so the key goes to the binding this
    // capture was started for.
    capture.Start(pad, [weak, action, pad](const std::string& key) {
        if (auto self = weak.lock()) self->Take(action, pad, key);
    });
    Note(Tr(pad ? "access.waitButton" : "access.waitKey", {{"action", ActionName(action)}}));
    Refresh();
}

void SettingsWindow::Take(const std::string& action, bool pad, const std::string& key) {
    // Cleared first, so that the Refresh at the end shows the button's binding and no longer the
    // prompt to press something.
    waitingAction_.clear();
    GameSettings settings = Store().Get();
    // Bind works on a local copy, and only the Bound case stores it; a taken or reserved key
    // leaves the stored bindings as they were.
    const auto result = key_bindings::Bind(settings, pad, action, key);
    const std::string label = key_bindings::KeyLabel(key);
    switch (result.outcome) {
        case key_bindings::BindOutcome::Bound:
            Store().Set(settings);
            Note(Tr("access.bound", {{"action", ActionName(action)}, {"key", label}}));
            break;
        case key_bindings::BindOutcome::Taken:
            Note(Tr("access.taken", {{"key", label}, {"holder", ActionName(result.holder)}}));
            break;
        case key_bindings::BindOutcome::Reserved:
            Note(Tr("access.reserved", {{"key", label}}));
            break;
    }
    Refresh();
}

void SettingsWindow::ResetKeys() {
    if (!waitingAction_.empty()) Capture().Cancel();
    waitingAction_.clear();
    // Starts from the current settings, so that the volumes and access options survive a reset of
    // the two key maps.
    GameSettings settings = Store().Get();
    settings.keys = GameSettings::DefaultKeys();
    settings.padKeys = GameSettings::DefaultPadKeys();
    Store().Set(settings);
    Note(Tr("access.resetDone"));
    Refresh();
}

void SettingsWindow::Note(std::string text) {
    if (auto* field = dynamic_cast<ui::TextField*>(SearchChild("k_note"))) field->SetText(std::move(text));
}

void SettingsWindow::NextLanguage() {
    const std::string& shown = Texts().Language();
    auto at = std::find(kGameLanguages.begin(), kGameLanguages.end(), shown);
    // The last language, or one not in the list, leads to the first. The choice is settled before
    // ChangeLanguage alters what Texts() reports.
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
    auto title = [this](const std::string& name, auto value) {
        if (auto* button = dynamic_cast<ui::Button*>(SearchChild(name))) button->SetTitle(std::move(value));
    };
    text("n3", Percent(s.musicVolume));
    text("n6", Percent(s.effectVolume));
    title("n7", OnOff(s.mute));
    title("n8", OnOff(fullscreen));
    // The hint names the default keys; once they are changed, it points to the keys tab.
    if (auto* hint = dynamic_cast<ui::TextField*>(SearchChild("n9"))) {
        // Compares the keyboard map alone; changed controller buttons leave the hint as it is.
        if (s.keys != GameSettings::DefaultKeys()) {
            hint->SetText(Local("access.keysHint"));
        } else if (hintLocal_) {
            hint->SetText(*hintLocal_);
        } else {
            hint->SetText(hintPlain_);
        }
    }

    title("a2", OnOff(s.reducedMotion));
    title("a4", OnOff(s.colourSafe));
    title("a6", Local("access.percent", {{"n", std::to_string(s.runSpeed)}}));
    title("a8", Local("access.percent", {{"n", std::to_string(s.textSize)}}));
    title("a10", OnOff(s.pauseOnFocusLoss));
    title("a12", OnOff(s.ghost));

    for (const std::string action : GameSettings::kActions) {
        for (const bool pad : {false, true}) {
            const std::string name = (pad ? "kp_" : "kb_") + action;
            // The button being waited for shows the prompt in place of its binding, so at most one
            // button carries it.
            if (waitingAction_ == action && waitingPad_ == pad) {
                title(name, Local(pad ? "access.pressButton" : "access.pressKey"));
            } else {
                title(name, key_bindings::BindingLabel(s, pad, action));
            }
        }
    }

    // The open tab in orange, the others grey.
    const int page = pages_ != nullptr ? pages_->SelectedIndex() : 0;
    for (int i = 0; i < 3; ++i) {
        if (auto* tab = dynamic_cast<ui::Button*>(SearchChild(kTabs[i]))) {
            tab->SetIcon(i == page ? "ui://pkset001orang" : "ui://pkset001grey1");
        }
    }
}

}  // namespace parkour
