#pragma once

#include "view/base_window.h"
#include "view/view_attr.h"

namespace parkour {

struct GameSettings;

/// The settings pop-up, from the main screen's gear and the pause page: music and effect volumes
/// in steps of a tenth, mute, fullscreen and race-ghost switches, the language. Every change is
/// applied and kept at once.
class SettingsWindow : public BaseWindow {
  public:
    static ViewAttr Attr();
    static constexpr float kStep = 0.1f;

    void InitUI() override;
    void InitEvent() override;
    void InitData() override;

    void ChangeMusic(float by);
    void ChangeEffect(float by);
    void ToggleMute();
    void ToggleFullscreen();
    /// The next of the game's languages, shown at once and kept.
    void NextLanguage();
    void ToggleGhost();

  protected:
    /// Stays open until closed.
    void OnShown() override {}

  private:
    void Change(void (*edit)(GameSettings&, float), float by);
    void Refresh();
};

}  // namespace parkour
