#pragma once

#include <memory>
#include <string>

#include "hostlink/host.h"

namespace engine {
class AppContext;
class Engine;
class SceneObject;
}  // namespace engine
namespace hostlink {
class HostLink;
}
namespace ui {
class PopupWindow;
class TextField;
}  // namespace ui

namespace parkour {

/// The desktop host made visible: the calls a phone host answers with a screen of its own are
/// shown as modal overlays on the UI root's pop-up layer, above every screen and window.
/// - "PlayAdVideo", "ShowInterstitialAd": an ad with a countdown of `adSeconds` and a close
///   button. At the end of the countdown it closes and the ad counts as watched
///   ("onCompleteSeeAd"); closed before that, nothing is paid.
/// - "ShowSplashAD": a splash ad that closes after `splashSeconds` ("onSplashClose").
/// - "OnBack": the exit dialog, quit or stay.
/// Every other call goes to `inner` (the desktop host, which answers the login). Each overlay
/// can be found by UI path under its object's name: "DesktopAdOverlay/close",
/// "DesktopExitDialog/quit". Without the overlay package the answers still come, unseen.
class DesktopOverlay final : public hostlink::Host {
public:
    using Observer = hostlink::RecordingHost::Observer;

    struct Options {
        /// Countdown of an ad, game time; 0: watched at once, no overlay.
        double adSeconds = 2;
        double splashSeconds = 1;
    };

    static constexpr const char* kAdObject = "DesktopAdOverlay";
    static constexpr const char* kSplashObject = "DesktopSplashAd";
    static constexpr const char* kExitObject = "DesktopExitDialog";
    static constexpr const char* kPackagePath = "Desktop/UI/HostOverlay";

    DesktopOverlay(engine::AppContext& context, std::shared_ptr<hostlink::Host> inner, Options options,
                   Observer observer = {});
    ~DesktopOverlay() override;
    DesktopOverlay(const DesktopOverlay&) = delete;
    DesktopOverlay& operator=(const DesktopOverlay&) = delete;

    void Call(const hostlink::HostCall& call) override;

    bool AdShowing() const;
    bool SplashShowing() const;
    bool ExitDialogShowing() const;

    /// The back key: stays in the game from the exit dialog, else closes the ad (unpaid when
    /// early). False when neither is showing, so the game handles the key.
    bool Back();
    /// The ad's close button.
    void CloseAd();
    void Stay();
    void Quit();

private:
    struct Overlay {
        std::shared_ptr<engine::SceneObject> holder;  // names it for UI paths
        std::shared_ptr<ui::PopupWindow> window;
        double endsAt = 0;  // game time; ads and splash only
    };
    bool Build(Overlay& overlay, const char* objectName, const char* component);
    void Show(Overlay& overlay);
    static void Hide(Overlay& overlay);
    static bool Showing(const Overlay& overlay);
    void Report(const hostlink::HostCall& call);
    void Tick();
    void ShowCountdown(double remaining);
    void SetAdRunning(bool running);

    engine::AppContext& context_;
    engine::Engine& engine_;
    hostlink::HostLink& link_;
    std::shared_ptr<hostlink::Host> inner_;
    Options options_;
    Observer observer_;
    Overlay ad_;
    Overlay splash_;
    Overlay exit_;
    ui::TextField* countdown_ = nullptr;
    // Counting down even when the overlay could not be built, so the answers still come.
    bool adRunning_ = false;
    bool splashRunning_ = false;
    int shownSeconds_ = -1;
    int frameHook_ = 0;
};

}  // namespace parkour
