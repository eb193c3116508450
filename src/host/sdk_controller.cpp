/*
 * Receives the host's answers and turns them into game actions. CreateHostReceiver names the
 * receiver to the host link, registers the callbacks and puts the component on an object that
 * survives scene changes. A completed ad restarts the background track and may raise a reward
 * event, while a closed splash or a login runs the hook given to SetOpenMainView. The live
 * component and that hook sit in one Receiver per application context, so the hook can be set
 * before the component exists.
 */
#include "host/sdk_controller.h"

#include "data/url_util.h"
#include "engine/app_context.h"
#include "engine/audio_clip.h"
#include "frame/event_config.h"
#include "frame/event_mgr.h"
#include "frame/resource_util.h"
#include "host/ad_mgr.h"
#include "hostlink/host_link.h"
#include "ui/ui_root.h"

namespace parkour {

namespace {

// The component is held weakly: its scene object owns it, and this record must not keep it alive.
struct Receiver {
    std::weak_ptr<SDKController> instance;
    std::function<void()> openMainView;
};

Receiver& CurrentReceiver() { return engine::AppContext::Current().Single<Receiver>(); }

// Turns the type of the requested ad into the event that pays its reward; nullptr means there is
// nothing to pay.
const char* RewardEventOf(int32_t adType) {
    switch (adType) {
        case AdMgr::TYPE_DOUBLE_GLOD: return EventConfig::AD_DOUBLE_GLOD;
        case AdMgr::TYPE_GET_GIFT: return EventConfig::AD_GET_GIFT_PACKGE;
        case AdMgr::TYPE_GET_SUIT_TIMES: return EventConfig::AD_GET_SUIT_TIMS;
        case AdMgr::TYPE_RESURRECTION: return EventConfig::AD_RESURRECTION;
        case AdMgr::TYPE_GET_TASK: return EventConfig::AD_GET_TASK_AWARD;
        default: return nullptr;  // interstitials and "no request yet" pay nothing
    }
}

}  // namespace

SDKController* SDKController::Instance() { return CurrentReceiver().instance.lock().get(); }

void SDKController::SetOpenMainView(std::function<void()> open) { CurrentReceiver().openMainView = std::move(open); }

void SDKController::OnCreate() {
    CurrentReceiver().instance = std::static_pointer_cast<SDKController>(shared_from_this());
}

void SDKController::OnDestroy() {
    auto& receiver = CurrentReceiver();
    // Clears the entry only if it is still this component, so destroying an older one leaves a
    // newer one registered.
    if (receiver.instance.lock().get() == this) receiver.instance.reset();
}

void SDKController::onCompleteSeeAd(const std::string& /*msg*/) {
    if (!audioClip) audioClip = ResourceUtil::LoadAudio(UrlUtil::GetAudioUrl("bg"));
    if (!audioClip1) audioClip1 = ResourceUtil::LoadAudio(UrlUtil::GetAudioUrl("bg1"));

    auto& adMgr = AdMgr::Instance();
    auto& log = GetEngine().GetLog();
    log.Error("NIVO   " + std::to_string(adMgr.adType));

    // The two ads of the run result go back to the run's track, every other one to the main screen's.
    const bool runResult = adMgr.adType == AdMgr::TYPE_DOUBLE_GLOD || adMgr.adType == AdMgr::TYPE_RESURRECTION;
    engine::AppContext::Current().Single<ui::UiRoot>().PlayBackground(runResult ? audioClip : audioClip1);

    const char* event = RewardEventOf(adMgr.adType);
    // Taken before the check for an event, so an ad without a reward uses up its completion too.
    // For a double-gold ad, the first report raises AD_DOUBLE_GLOD; a repeated one restarts the
    // track but stops at the log line below.
    const bool pays = adMgr.TakeCompletion();
    if (!event) return;
    if (!pays) {
        log.Info("ad completion reported again for ad type " + std::to_string(adMgr.adType) + ": nothing paid");
        return;
    }
    EventMgr::Ins().DispachEvent(event);
}

void SDKController::onSplashClose(const std::string& /*msg*/) { OpenMainView("onSplashClose"); }

void SDKController::onLoginSucess(const std::string& /*msg*/) { OpenMainView("onLoginSucess"); }

void SDKController::OpenMainView(const char* why) {
    // Copied: opening the main screen may replace the hook.
    auto open = CurrentReceiver().openMainView;
    if (!open) {
        GetEngine().GetLog().Error(std::string(why) + ": no main screen to open");
        return;
    }
    open();
}

void RegisterHostComponents(engine::ComponentRegistry& registry) {
    // The strings are what the host sends, so they must match the posted names exactly,
    // misspelling included.
    registry.Register<SDKController>("SDKController")
        .Method("onCompleteSeeAd", &SDKController::onCompleteSeeAd)
        .Method("onSplashClose", &SDKController::onSplashClose)
        .Method("onLoginSucess", &SDKController::onLoginSucess);
}

SDKController& CreateHostReceiver(engine::AppContext& context) {
    auto& engine = context.GetEngine();
    // Set before the early return, so the link is pointed at the receiver even when one already
    // exists.
    context.Single<hostlink::HostLink>().SetReceiverName(SDKController::OBJECT_NAME);
    if (auto* existing = SDKController::Instance()) return *existing;
    // Host messages find the callbacks through the registration.
    if (!engine.GetComponentRegistry().Find("SDKController")) RegisterHostComponents(engine.GetComponentRegistry());
    auto object = engine.CreateObject(SDKController::OBJECT_NAME);
    object->KeepAcrossScenes();
    return *object->AddComponent<SDKController>();
}

}  // namespace parkour
