#pragma once

#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

#include "ui/music_duck.h"
#include "ui/ui_component.h"

namespace engine {
class AppContext;
class AudioClip;
class AudioSystem;
class Engine;
class Input;
class Screen;
}  // namespace engine

namespace ui {

class PopupWindow;
class UiPanel;

/// The top of the UI: the panels of the scene by sorting order, the pop-up layer above every
/// panel (with the modal layer under the topmost modal pop-up), the pointer dispatch, the
/// default font and the four sound sources. A single of the application context.
///
/// The background source streams its loop and ducks to MusicDuck::kDuckedLevel, fading, while
/// the dialog source (a pop-up's sounds) plays or anything holds the duck (an ad overlay).
///
/// Coordinates are design units: the 720 x 1280 portrait design, fitted into the screen and
/// centred (letterboxed) when the screen's shape differs.
class UiRoot {
public:
    static constexpr glm::vec2 kDesignSize{720, 1280};
    static constexpr const char* kBackgroundSource = "background";
    static constexpr const char* kDialogSource = "dialog";
    static constexpr const char* kEffectSource = "effect";
    static constexpr const char* kClickSource = "click";

    explicit UiRoot(engine::AppContext& context);
    ~UiRoot();
    UiRoot(const UiRoot&) = delete;
    UiRoot& operator=(const UiRoot&) = delete;

    /// Everything on screen hangs under this component.
    UiComponent& Root() { return *root_; }

    // --- screen ---
    /// The screen in pixels (the engine's Screen); the design is fitted into it.
    void SetScreenSize(glm::vec2 pixels);
    glm::vec2 ScreenSize() const;
    glm::vec2 ScreenToDesign(glm::vec2 pixels) const;
    glm::vec2 DesignToScreen(glm::vec2 design) const;
    /// Pixels per design unit.
    float ContentScale() const;

    // --- panels ---
    void AttachPanel(UiPanel& panel);
    void DetachPanel(UiPanel& panel);
    /// Orders the panels again after a sorting order changed; equal orders keep attach order.
    void SortPanels();
    const std::vector<UiPanel*>& Panels() const { return panels_; }

    // --- pop-ups ---
    /// Puts the window on screen above everything but the windows that stay on top (its first
    /// time: init hook, then the show-animation hook). Already showing: brought to the front
    /// only.
    void ShowPopup(PopupWindow& window);
    /// Asks a showing window to close through its hide-animation hook.
    void HidePopup(PopupWindow& window);
    /// Takes the window off the screen now (PopupWindow::HideImmediately calls this).
    void RemovePopup(PopupWindow& window);
    bool IsShowing(const PopupWindow& window) const;
    /// The showing pop-ups, bottom first.
    std::vector<PopupWindow*> Popups() const;

    // --- pointer ---
    /// The topmost object at a design point that takes pointer events, pop-ups first.
    UiObject* ObjectAt(glm::vec2 design);
    /// Pointer events in design units, as the input phase delivers them. A press outside the
    /// topmost pop-up closes it and goes no further.
    void PointerDown(glm::vec2 design);
    void PointerMove(glm::vec2 design);
    void PointerUp(glm::vec2 design);

    // --- text and sound ---
    const std::string& DefaultFont() const { return defaultFont_; }
    void SetDefaultFont(std::string font) { defaultFont_ = std::move(font); }
    /// 0 silences every source of the root.
    float SoundVolume() const { return soundVolume_; }
    void SetSoundVolume(float volume);
    /// Scales (0 to 1) under the sound volume: the background source's, and the one-shots'.
    float MusicVolume() const { return musicVolume_; }
    void SetMusicVolume(float volume);
    float EffectVolume() const { return effectVolume_; }
    void SetEffectVolume(float volume);
    /// Loops `clip` on the background source, replacing what it played; asked for while the
    /// music is silent, it starts when the music is turned up.
    void PlayBackground(const std::shared_ptr<const engine::AudioClip>& clip);
    void StopBackground();
    /// The loop last asked for and not stopped since; nullptr when none.
    const std::shared_ptr<const engine::AudioClip>& Background() const { return background_; }
    /// Holds the loop where it is while a run is paused; a new loop or a stop ends the hold.
    void PauseBackground();
    void ResumeBackground();
    /// Ducks the music while held (counted: each hold is released once).
    void HoldMusicDuck() { ++duckHolds_; }
    void ReleaseMusicDuck();
    /// The music's duck level now: 1 full, MusicDuck::kDuckedLevel ducked, between while fading.
    float MusicDuckLevel() const { return duck_.Level(); }
    /// One-shots on the dialog, effect and button-click sources, at a volume scale.
    void PlayDialog(const std::shared_ptr<const engine::AudioClip>& clip, float volumeScale = 1);
    void PlayEffect(const std::shared_ptr<const engine::AudioClip>& clip, float volumeScale = 1);
    void PlayClick(const std::shared_ptr<const engine::AudioClip>& clip, float volumeScale = 1);
    /// The sound buttons are configured with (resource path); empty: none.
    const std::string& ButtonSound() const { return buttonSound_; }
    void SetButtonSound(std::string path) { buttonSound_ = std::move(path); }

private:
    void DispatchInput();
    void UpdateDuck();
    float BackgroundVolume() const { return soundVolume_ * musicVolume_ * duck_.Level(); }
    void PlayOneShot(const char* source, const std::shared_ptr<const engine::AudioClip>& clip, float volumeScale);
    void UpdateModalLayer();

    engine::Engine& engine_;
    engine::Input& input_;
    engine::AudioSystem& audio_;
    engine::Screen& screen_;
    int hook_ = 0;
    int duckHook_ = 0;
    std::shared_ptr<UiComponent> root_;
    std::shared_ptr<UiComponent> panelLayer_;
    std::shared_ptr<UiComponent> popupLayer_;
    std::shared_ptr<UiObject> modalLayer_;
    std::vector<UiPanel*> panels_;
    std::vector<std::shared_ptr<PopupWindow>> popups_;

    // The press in progress: the object it began on and the chain that receives its moves.
    std::weak_ptr<UiObject> pressed_;
    std::vector<std::weak_ptr<UiObject>> touchChain_;
    glm::vec2 lastPointer_{0, 0};

    std::string defaultFont_;
    std::string buttonSound_;
    float soundVolume_ = 1;
    float musicVolume_ = 1;
    float effectVolume_ = 1;
    std::shared_ptr<const engine::AudioClip> background_;  // the loop asked for, even while silent
    MusicDuck duck_;
    int duckHolds_ = 0;
};

}  // namespace ui
