#pragma once

#include <optional>
#include <string>

#include "ui/text_catalogue.h"

#include "view/base_window.h"
#include "view/view_attr.h"

namespace ui {
class PageController;
}

namespace parkour {

struct GameSettings;

/// The settings pop-up, from the main screen's gear and the pause page, on three tabs: sound and
/// screen (music and effect volumes in steps of a tenth, mute, fullscreen, the language), access
/// (reduced motion, colour-safe marks, the run's speed, the text size, pausing on focus loss) and keys
/// (a key and a controller button for each run action, taken by pressing them, and a reset).
/// Every change is applied and kept at once. Each option is a button, so the controller's
/// highlight and the keyboard reach them all.
class SettingsWindow : public BaseWindow {
  public:
    static ViewAttr Attr();
    static constexpr float kStep = 0.1f;
    static constexpr int PAGE_SOUND = 0;
    static constexpr int PAGE_ACCESS = 1;
    static constexpr int PAGE_KEYS = 2;

    void InitUI() override;
    void InitEvent() override;
    void InitData() override;

    void ChangeMusic(float by);
    void ChangeEffect(float by);
    void ToggleMute();
    void ToggleFullscreen();
    /// The next of the game's languages, shown at once and kept.
    void NextLanguage();
    void ShowPage(int page);
    void ToggleReducedMotion();
    void ToggleColourSafe();
    /// The next of the offered run speeds (100, 85, 70 %), round again after the last.
    void NextRunSpeed();
    /// The next of the offered text sizes (100, 125, 150 %).
    void NextTextSize();
    void TogglePauseOnFocusLoss();
    /// The ghost of the run raced, shown or not (at once, in a race too).
    void ToggleGhost();
    /// Waits for a key (or a controller button) for `action`; pressed again, stops waiting.
    void Rebind(const std::string& action, bool pad);
    void ResetKeys();
    /// A wait for a key ends with the pop-up.
    void onPopupClosed() override;

  protected:
    /// Stays open until closed.
    void OnShown() override {}

  private:
    void Change(void (*edit)(GameSettings&, float), float by);
    void Take(const std::string& action, bool pad, const std::string& key);
    void Note(std::string text);
    void Refresh();

    ui::PageController* pages_ = nullptr;
    /// The keys hint as the package has it, which names the default keys.
    std::optional<ui::LocalText> hintLocal_;
    std::string hintPlain_;
    /// The binding waited for: its action and kind; empty when none.
    std::string waitingAction_;
    bool waitingPad_ = false;
};

}  // namespace parkour
