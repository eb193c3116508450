/*
 * Answers the ad, splash and exit calls of the game with modal overlays and hands the remaining
 * calls to the inner host, if there is one. Call starts a timed overlay by setting its end time
 * and running flag; Tick, hooked into the frame loop, compares that time with the clock, hides the
 * overlay and posts the answer through HostLink. The running flags, not the windows, drive those
 * answers, so the timing is the same when no window was built. The exit dialog has no timer: it
 * waits for Stay or Quit.
 */
#include "host/desktop_overlay.h"

#include <cmath>

#include "engine/app_context.h"
#include "engine/scene_object.h"
#include "engine/system_services.h"
#include "hostlink/host_link.h"
#include "ui/packages.h"
#include "ui/popup_window.h"
#include "ui/ui_panel.h"
#include "ui/ui_root.h"
#include "ui/widgets.h"

namespace parkour {

DesktopOverlay::DesktopOverlay(engine::AppContext& context, std::shared_ptr<hostlink::Host> inner, Options options,
                               Observer observer)
    : context_(context),
      engine_(context.GetEngine()),
      link_(context.Single<hostlink::HostLink>()),
      inner_(std::move(inner)),
      options_(options),
      observer_(std::move(observer)) {
    // An overlay that cannot be built keeps a null window, which Show, Hide and Showing treat as
    // nothing to display.
    if (context.Single<ui::UiPackages>().AddPackage(kPackagePath)) {
        if (Build(ad_, kAdObject, "AdOverlay")) {
            countdown_ = ad_.window->ContentPane()->GetChildAs<ui::TextField>("countdown");
            if (auto* close = ad_.window->ContentPane()->GetChild("close")) close->OnClick().Add([this] { CloseAd(); });
        }
        Build(splash_, kSplashObject, "SplashAd");
        if (Build(exit_, kExitObject, "ExitDialog")) {
            if (auto* stay = exit_.window->ContentPane()->GetChild("stay")) stay->OnClick().Add([this] { Stay(); });
            if (auto* quit = exit_.window->ContentPane()->GetChild("quit")) quit->OnClick().Add([this] { Quit(); });
        }
    } else {
        // The package loader has logged the file; the answers still come, unseen.
        engine_.GetLog().Info("DesktopOverlay: host answers come without a screen");
    }
    // Before the HostMessages phase, so an answer that falls due is delivered in that frame.
    frameHook_ = engine_.AddFrameHook(engine::FramePhase::Input, [this] { Tick(); });
}

DesktopOverlay::~DesktopOverlay() {
    // The hook captures this, so it must go before the object does; a later frame would otherwise
    // call Tick on a destroyed host.
    engine_.RemoveFrameHook(frameHook_);
    // The buttons' handlers point here; the objects may outlive this host in the scene.
    for (Overlay* overlay : {&ad_, &splash_, &exit_}) {
        if (overlay->window && overlay->window->ContentPane()) {
            // Each pane is asked for all three names, and those it lacks are skipped.
            for (const char* name : {"close", "stay", "quit"}) {
                if (auto* button = overlay->window->ContentPane()->GetChild(name)) button->OnClick().Clear();
            }
        }
    }
}

bool DesktopOverlay::Build(Overlay& overlay, const char* objectName, const char* component) {
    // The holder stays inactive: its panel builds the overlay and names it for UI paths, while
    // the pop-up layer, not the panels, shows it, above every game window.
    auto holder = engine_.CreateObject(objectName);
    holder->KeepAcrossScenes();
    holder->SetActive(false);
    auto panel = holder->AddComponent<ui::UiPanel>();
    panel->packageName = "HostOverlay";
    panel->componentName = component;
    if (!panel->CreateUi()) {
        engine_.GetLog().Error(std::string("DesktopOverlay: the overlay package lacks ") + component);
        return false;
    }
    // Filled in only once CreateUi has succeeded, so a non-null window means the overlay can be
    // shown.
    overlay.holder = holder;
    overlay.window = std::make_shared<ui::PopupWindow>();
    overlay.window->SetName(objectName);
    overlay.window->SetContentPane(panel->UiShared());
    overlay.window->SetModal(true);
    // A game window opened while the host's screen shows (the gift after its ad) goes under it.
    overlay.window->SetAlwaysOnTop(true);
    return true;
}

void DesktopOverlay::Show(Overlay& overlay) {
    if (!overlay.window) return;
    overlay.window->SetPosition({0, 0});
    // Shown again, it moves to the top of the pop-up layer.
    context_.Single<ui::UiRoot>().ShowPopup(*overlay.window);
}

void DesktopOverlay::Hide(Overlay& overlay) {
    if (overlay.window && overlay.window->IsShowing()) overlay.window->HideImmediately();
}

bool DesktopOverlay::Showing(const Overlay& overlay) { return overlay.window && overlay.window->IsShowing(); }

bool DesktopOverlay::AdShowing() const { return Showing(ad_); }
bool DesktopOverlay::SplashShowing() const { return Showing(splash_); }
bool DesktopOverlay::ExitDialogShowing() const { return Showing(exit_); }

void DesktopOverlay::Report(const hostlink::HostCall& call) {
    std::string line = "host call " + call.method + "(";
    // The separator goes before every argument but the first: arguments a and b give ("a", "b"),
    // none gives ().
    for (std::size_t i = 0; i < call.args.size(); ++i) line += (i ? ", \"" : "\"") + call.args[i] + "\"";
    engine_.GetLog().Info(line + ")");
    if (observer_) observer_(call);
}

void DesktopOverlay::Call(const hostlink::HostCall& call) {
    const double now = engine_.GetClock().UnscaledTime();
    if (call.method == "PlayAdVideo" || call.method == "ShowInterstitialAd") {
        Report(call);
        // Without a countdown the answer is posted at once, and the flag, the window and the music
        // stay untouched.
        if (options_.adSeconds <= 0) {
            link_.PostToReceiver("onCompleteSeeAd");
            return;
        }
        // A request while an ad shows starts the countdown again: still one answer for both.
        ad_.endsAt = now + options_.adSeconds;
        // No countdown shows -1, so the next ShowCountdown writes its text even when the number
        // equals the last one.
        shownSeconds_ = -1;
        ShowCountdown(options_.adSeconds);
        SetAdRunning(true);
        Show(ad_);
    } else if (call.method == "ShowSplashAD") {
        Report(call);
        // Asked again while the splash runs, only the end time moves, so one "onSplashClose"
        // answers both requests.
        splash_.endsAt = now + options_.splashSeconds;
        splashRunning_ = true;
        Show(splash_);
    } else if (call.method == "OnBack") {
        Report(call);
        if (exit_.window) {
            Show(exit_);
        } else {
            engine_.GetLog().Error("DesktopOverlay: no exit dialog to show; the game goes on");
        }
    } else if (inner_) {
        // Forwarded without Report: the log line and the observer here cover just the calls this
        // class handles itself or has no inner host for.
        inner_->Call(call);
    } else {
        Report(call);
    }
}

void DesktopOverlay::SetAdRunning(bool running) {
    // Holds and releases must pair up. A second request during an ad arrives with true again;
    // without this return it would take a second hold, while the ad's end releases only one.
    if (running == adRunning_) return;
    adRunning_ = running;
    // The music ducks under the ad for as long as it shows.
    auto& root = context_.Single<ui::UiRoot>();
    if (running) {
        root.HoldMusicDuck();
    } else {
        root.ReleaseMusicDuck();
    }
}

void DesktopOverlay::ShowCountdown(double remaining) {
    // Rounded up: 1.2 seconds left show as 2 and 0.3 as 1. Tick ends the ad when nothing is left,
    // so a running ad does not show 0.
    const int seconds = static_cast<int>(std::ceil(remaining));
    // Called in every frame of an ad, but the text changes only with the whole second: an ad of 2
    // seconds sets it twice, to 2 and to 1.
    if (seconds == shownSeconds_ || !countdown_) return;
    shownSeconds_ = seconds;
    countdown_->SetText(std::to_string(seconds));
}

void DesktopOverlay::Tick() {
    const double now = engine_.GetClock().UnscaledTime();
    if (adRunning_) {
        // The end time itself counts as over. The flag is cleared in the same pass, so one
        // countdown posts one completion.
        if (now >= ad_.endsAt) {
            SetAdRunning(false);
            Hide(ad_);
            engine_.GetLog().Info("DesktopOverlay: the ad was watched to the end");
            link_.PostToReceiver("onCompleteSeeAd");
        } else {
            ShowCountdown(ad_.endsAt - now);
        }
    }
    // Checked apart from the ad, so both can end in the same frame; the ad's answer is then posted
    // first.
    if (splashRunning_ && now >= splash_.endsAt) {
        splashRunning_ = false;
        Hide(splash_);
        link_.PostToReceiver("onSplashClose");
    }
}

void DesktopOverlay::CloseAd() {
    // Tests the flag rather than the window, so an unseen ad can be closed too, and a click after
    // the countdown has ended does nothing. No message is posted, which is what keeps an early
    // close unpaid.
    if (!adRunning_) return;
    SetAdRunning(false);
    Hide(ad_);
    engine_.GetLog().Info("DesktopOverlay: the ad was closed early; no reward");
}

void DesktopOverlay::Stay() {
    if (!ExitDialogShowing()) return;
    Hide(exit_);
    engine_.GetLog().Info("DesktopOverlay: the player stays");
}

void DesktopOverlay::Quit() {
    // Quits only from a visible dialog, so a second click, or a call without the dialog, cannot
    // end the game.
    if (!ExitDialogShowing()) return;
    Hide(exit_);
    engine_.GetLog().Info("DesktopOverlay: the player quits");
    context_.Single<engine::SystemServices>().Quit();
}

// One press closes one overlay, the exit dialog before an ad that runs beneath it. A splash is not
// closed by the key: with nothing else open the result is false and the splash runs out its time.
bool DesktopOverlay::Back() {
    if (ExitDialogShowing()) {
        Stay();
        return true;
    }
    if (adRunning_) {
        CloseAd();
        return true;
    }
    return false;
}

}  // namespace parkour
