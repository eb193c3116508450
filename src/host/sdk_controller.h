#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/component.h"

namespace engine {
class AppContext;
class AudioClip;
class ComponentRegistry;
}  // namespace engine

namespace parkour {

/// The receiver of the host's callbacks, on the scene object "NIVO_HOST_MSG". The host reaches
/// its three methods by name through the host link; each takes one string, which none reads.
class SDKController : public engine::Component {
public:
    static constexpr const char* OBJECT_NAME = "NIVO_HOST_MSG";

    /// The component that receives callbacks, or nullptr before one was created.
    static SDKController* Instance();

    /// How the callbacks bring up the main screen (the view manager releases every view but the
    /// touch layer and opens MainView); start-up sets it, since the screens build on this layer.
    static void SetOpenMainView(std::function<void()> open);

    /// An ad requested through "PlayAdVideo" or "ShowInterstitialAd" was watched to the end:
    /// restarts the background sound for adType and raises its reward event, once per request.
    void onCompleteSeeAd(const std::string& msg);
    /// The splash ad has closed: the main screen comes up.
    void onSplashClose(const std::string& msg);
    /// The channel login has succeeded: the main screen comes up.
    void onLoginSucess(const std::string& msg);

    /// "bg" and "bg1", loaded by the first completed ad and kept.
    std::shared_ptr<const engine::AudioClip> audioClip;
    std::shared_ptr<const engine::AudioClip> audioClip1;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void OpenMainView(const char* why);
};

/// Registers SDKController and its three callbacks by name.
void RegisterHostComponents(engine::ComponentRegistry& registry);

/// Creates the receiver object (named SDKController::OBJECT_NAME, kept across scenes) unless
/// SDKController::Instance() is already set, and points the host link at it. Returns the
/// receiver either way.
SDKController& CreateHostReceiver(engine::AppContext& context);

}  // namespace parkour
