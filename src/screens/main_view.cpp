/*
 * Runs the home screen: it shows coins, best distance and the chosen role, plays the shared sound
 * effects and leads to the other screens. InitUI finds the widgets before InitEvent wires them and
 * sends the config request; InitData fills them from the save. The reply is stored in GameData and
 * decides on the poster button and the one-time first poster, which OnUpdate retries until this
 * view is on top. Leaving through showNextView is followed by StopRole, while pop-ups leave the
 * preview running. Coin changes made elsewhere arrive as events.
 */
#include "screens/coin_flight.h"
#include "screens/main_view.h"

#include <string>

#include "data/game_data.h"
#include "data/json_config.h"
#include "data/save_lists.h"
#include "data/texts.h"
#include "data/url_util.h"
#include "engine/app_context.h"
#include "engine/render_settings.h"
#include "engine/scene_object.h"
#include "frame/event_config.h"
#include "frame/resource_util.h"
#include "host/ad_mgr.h"
#include "host/channel.h"
#include "host/sdk_mgr.h"
#include "net/driver_requests.h"
#include "net/net_header_config.h"
#include "run/pool_mgr.h"
#include "run/role.h"
#include "screens/gift_packge_window.h"
#include "screens/parkour_view.h"
#include "screens/poster_view.h"
#include "screens/privacy_view.h"
#include "screens/replay_entries.h"
#include "screens/role_choice.h"
#include "screens/role_preview.h"
#include "screens/screen_ready.h"
#include "screens/settings_window.h"
#include "screens/street_drift.h"
#include "screens/suit_view.h"
#include "screens/task_window.h"
#include "ui/graph_holder.h"
#include "ui/page_controller.h"
#include "ui/ui_component.h"
#include "ui/ui_root.h"
#include "ui/widgets.h"
#include "view/game_driver.h"
#include "view/normal_info.h"
#include "view/resource_mgr.h"
#include "view/swipe_forwarding.h"
#include "view/ui_mgr.h"

namespace parkour {

namespace {

// `entry` counts from 0, so entry 3 needs a list of at least four. Before a list has arrived the
// optional is empty, which also reads as off.
bool SwitchedOn(const std::optional<std::vector<SystemConfig>>& configs, std::size_t entry) {
    // A list shorter than the entry a screen reads counts as switched off.
    return configs && configs->size() > entry && (*configs)[entry].config_status == 1;
}

}  // namespace

ViewAttr MainView::Attr() { return {"Game/UI/Main", "Main", "Main", false}; }

MainView::MainView() = default;
MainView::~MainView() = default;

void MainView::InitUI() {
    auto& log = GetEngine().GetLog();
    // Without the component nothing is wired and neither the config request nor the ad set-up
    // below takes place.
    if (!ui) return;
    goldText = ui->GetChildAs<ui::TextField>("n6");
    if (auto* start = ui->GetChildAs<ui::UiComponent>("n4")) {
        if (auto* n0 = start->GetChildAs<ui::UiComponent>("n0")) macDis = n0->GetChildAs<ui::TextField>("n4");
    }
    clickCom = ui->GetChildAs<ui::UiComponent>("n16");
    if (clickCom) roleGraph = clickCom->GetChildAs<ui::GraphHolder>("n16");
    veloraCom = ui->GetChild("n8");
    tapCom = ui->GetChild("n17");
    if (auto* task = ui->GetChildAs<ui::UiComponent>("n11")) taskController = task->GetController("c1");
    // A missing widget is logged but does not stop the set-up, which is why the code below tests
    // each pointer before it uses it.
    if (!goldText || !macDis || !clickCom || !roleGraph || !veloraCom || !tapCom || !taskController) {
        log.Error("MainView: the component Main lacks one of n6, n4/n0/n4, n16/n16, n8, n17 or n11's c1");
    }
    // Hidden until RequestConfig finds entry 0 switched on, so the button does not show before the
    // list is known.
    if (veloraCom) veloraCom->SetVisible(false);
    // The run's street shows through behind the screen instead of a drawn background.
    if (auto* background = ui->GetChild("bg")) background->SetVisible(false);

    // Cleared so that the first InitData starts the banner.
    isPlayBanner = false;
    InitEvent();
    auto& sdk = SdkMgr::Ins();
    sdk.InitRewardAd();
    sdk.InitFullscreenAdCSJ();
}

void MainView::InitEvent() {
    std::weak_ptr<MainView> weak = std::static_pointer_cast<MainView>(shared_from_this());
    // Takes a null object, so the result of SearchChild can be passed straight in. The weak
    // pointer keeps the handlers from holding the screen alive, and a click after its release does
    // nothing.
    auto onClick = [weak](ui::UiObject* object, void (MainView::*action)()) {
        if (!object) return;
        object->OnClick().Add([weak, action] {
            if (auto self = weak.lock()) ((*self).*action)();
        });
    };
    onClick(SearchChild("n4"), &MainView::OnClickStart);
    onClick(veloraCom, &MainView::OnClickVelora);
    onClick(SearchChild("n9"), &MainView::OnClickSuit);
    onClick(SearchChild("n10"), &MainView::OnClickGiftPackge);
    onClick(SearchChild("n11"), &MainView::OnClickTask);
    if (auto* gear = SearchChild("n30")) gear->OnClick().Add([] { UIMgr::Ins().showWindow<SettingsWindow>(); });
    ReplayEntries::Wire(*this, [weak] {
        if (auto self = weak.lock()) self->OnClickStart();
    });

    const std::string& channel = Global::channel();
    if (auto* privacy = SearchChild("n19")) {
        // On the channel MI the button is hidden and gets no handler; "n21" below works the other
        // way round and appears only on OPPO.
        const bool shown = channel != Channel::MI;
        privacy->SetVisible(shown);
        if (shown) onClick(privacy, &MainView::OnClick);
    }
    onClick(SearchChild("n20"), &MainView::OnClickBack);
    if (auto* more = SearchChild("n21")) {
        const bool shown = channel == Channel::OPPO;
        more->SetVisible(shown);
        if (shown) onClick(more, &MainView::OnClickMore);
    }

    // Ties a file name to the member that keeps its clip and to the event that plays it. A new
    // effect needs a row here and a member for the clip.
    struct Sound {
        const char* name;
        std::shared_ptr<const engine::AudioClip> MainView::*clip;
        const char* event;
    };
    // Registration order as the bus should see it: the first listener of a key keeps it.
    static constexpr Sound kSounds[] = {
        {"getCoin", &MainView::getCoin, EventConfig::GET_COIN_AUDIO},
        {"invincible", &MainView::invincible, EventConfig::INVINCIBLE_AUDIO},
        {"jumpIndicator", &MainView::jumpIndicator, EventConfig::jumpIndicator_AUDIO},
        {"car", &MainView::car, EventConfig::car_AUDIO},
        {"magnet", &MainView::magnet, EventConfig::magnet_AUDIO},
        {"spring", &MainView::spring, EventConfig::spring_AUDIO},
        {"guai", &MainView::guai, EventConfig::GUAI_AUDIO},
    };
    for (const auto& sound : kSounds) this->*sound.clip = ResourceUtil::LoadAudio(UrlUtil::GetAudioUrl(sound.name));
    for (const auto& sound : kSounds) {
        // Captures the pointer to the member, not the clip, so the clip is looked up when the
        // event comes. One that failed to load leaves the event silent.
        RegisterEvent(sound.event, [weak, clip = sound.clip] {
            auto self = weak.lock();
            if (self && (*self).*clip) engine::AppContext::Current().Single<ui::UiRoot>().PlayEffect((*self).*clip);
        });
    }
    RegisterEvent(EventConfig::CHANGE_TOTAL_GLOD, [weak] {
        if (auto self = weak.lock()) self->ChangeTotalGlod();
    });
    RegisterEvent(EventConfig::INIT_MAIN_RED_POINT, [weak] {
        if (auto self = weak.lock()) self->InitTap();
    });

    if (clickCom) {
        swipe = ForwardSwipes(*clickCom, weak);
    }
    SendConfigRequest();
}

void MainView::SendConfigRequest() {
    std::weak_ptr<MainView> weak = std::static_pointer_cast<MainView>(shared_from_this());
    game_driver::RequestInfoGet<std::vector<SystemConfig>>(
        NetHeaderConfig::CONFIG_LIST, [weak](std::vector<SystemConfig> configs) {
            // Both tests are needed: another owner may still hold the object after the screen was
            // destroyed, and its widgets must not be touched then.
            if (auto self = weak.lock(); self && !self->IsDestroyed()) {
                self->RequestConfig(configs);
            } else {
                // The screen was released meanwhile; the list still counts.
                GameData::Instance().configs = std::move(configs);
            }
        });
}

void MainView::InitData(const std::any& /*data*/) { InitData(); }

void MainView::InitData() {
    auto& context = engine::AppContext::Current();
    if (roleGraph) roleGraph->SetVisible(true);
    if (macDis) macDis->SetText(LocalCount("main.best", GameData::Instance().Save().maxDistance));
    // Loaded once and kept, so a later InitData plays the same clip; a failed load is tried again
    // then.
    if (!audioClip) audioClip = ResourceUtil::LoadAudio(UrlUtil::GetAudioUrl("bg1"));
    if (audioClip) context.Single<ui::UiRoot>().PlayBackground(audioClip);
    ChangeTotalGlod();
    ShowRole();
    InitTap();
    ReplayEntries::Refresh(*this);
    context.Single<engine::RenderSettings>().fog = false;
    // Paired with the End in StopRole, which runs when the player leaves for another view.
    if (auto drift = StreetDrift::OfMainCamera()) drift->Begin();
    if (!isPlayBanner) {
        isPlayBanner = true;
        SdkMgr::Ins().PlayBannerAd();
    }
}

// Turns the role chosen in the save into a preview model and puts it on the screen. `role` is
// replaced only after the new model has proved to carry a Role, so a failure keeps the earlier
// preview and its pointer.
void MainView::ShowRole() {
    auto& log = GetEngine().GetLog();
    RoleChoice choice = ChooseRole(GameData::Instance().Save(), "MainView", log);
    auto model = TakeRoleModel(
        choice, [](const std::string& key) { return PoolMgr::Ins().CreateRoleUIFromPoll(key); }, "MainView", log);
    auto next = model ? model->GetComponent<Role>() : nullptr;
    if (!next) {
        log.Error("MainView: no preview model with a Role; the preview stays as it was");
        return;
    }
    // Set before the preview is shown, so the Role already has its actor's configuration when
    // ShowRolePreview gets it.
    next->actorConfig = choice.actor;
    ShowRolePreview(model, *next, roleGraph, goWrapper, ROLE_SCALE, ROLE_AT);
    role = next;
}

void MainView::StopRole() {
    // Comes before the test of `role`, so the drift ends even when no preview could be made.
    if (auto drift = StreetDrift::OfMainCamera()) drift->End();
    if (!role) return;
    role->StopAllRoutines();
    role->RemovePos();
}

void MainView::InitTap() {
    const SaveData& save = GameData::Instance().Save();
    // The hint shows while the save's type is 1; OnClickSuit moves it to 2, so it is gone at the
    // next InitTap.
    if (tapCom) tapCom->SetVisible(save.type == 1);
    if (!taskController) return;
    const auto done = ReadTaskIds(save);
    // Page 1 is the resting state, kept when there are no tasks or none is open. Page 0 is chosen
    // as soon as one task is reached but not in the done list: target 500 with a best distance of
    // 620 and its id not listed.
    taskController->SetSelectedIndex(1);
    const auto* tasks = JsonConfig::GameTaskConfigs();
    if (!tasks) return;
    for (const auto& task : *tasks) {
        if (task.target <= save.maxDistance && std::find(done.begin(), done.end(), task.id) == done.end()) {
            taskController->SetSelectedIndex(0);
            return;
        }
    }
}

void MainView::ChangeTotalGlod() {
    const int32_t total = GameData::Instance().Save().glod;
    if (goldText) goldText->SetText(std::to_string(total));
    // A payment (a task, the gift, a run's collect) flies its coins in; spending does not.
    if (goldText && shownGlod >= 0 && total > shownGlod) {
        engine::AppContext::Current().Single<CoinFlight>().Play(ui::UiRoot::kDesignSize * 0.5f, *goldText, total - shownGlod);
    }
    // Stored after the comparison and even without a text field, so the next change is measured
    // from this total.
    shownGlod = total;
}

void MainView::RequestConfig(const std::vector<SystemConfig>& configs) {
    auto& data = GameData::Instance();
    // Stored first, because SwitchedOn and OpenFirstPoster read the list from GameData.
    data.configs = configs;
    const bool on = SwitchedOn(data.configs, 0);
    if (veloraCom) veloraCom->SetVisible(on);
    OpenFirstPoster();
}

// Opens the poster at most once for each time isFirst is set. Called when the list arrives and
// again from OnUpdate, so leaving early with isFirst still true means trying later.
void MainView::OpenFirstPoster() {
    auto& data = GameData::Instance();
    if (!data.isFirst || !SwitchedOn(data.configs, 0)) return;
    // The list may arrive during a run or under a pop-up: the poster waits for the main screen,
    // so that nothing goes on out of sight behind it.
    if (!UIMgr::Ins().IsTopView(*this)) return;
    if (!ScreenReady<PosterView>(GetEngine(), "MainView")) {
        // Given up for good when the poster screen is not ready; otherwise each OnUpdate would
        // repeat the check.
        data.isFirst = false;
        return;
    }
    // Cleared before the view opens, so a further call during or after the switch returns at the
    // first test.
    data.isFirst = false;
    UIMgr::Ins().showNextView<PosterView>(*data.configs);
    StopRole();
}

void MainView::OnUpdate() { OpenFirstPoster(); }

void MainView::OnClickStart() {
    UIMgr::Ins().showNextView<ParkourView>();
    StopRole();
}

void MainView::OnClickSuit() {
    // Asked before anything changes: if the shop is not ready, the player stays here with the
    // preview, hint and banner as they were.
    if (!ScreenReady<SuitView>(GetEngine(), "MainView")) return;
    UIMgr::Ins().showNextView<SuitView>();
    StopRole();
    auto& data = GameData::Instance();
    // Only the step from 1 to 2 is made and saved; other values stay, so later visits write
    // nothing.
    if (data.Save().type == 1) {
        data.Save().type = 2;
        data.WriteSave();
    }
    if (isPlayBanner) {
        // Reset so that the next InitData starts the banner again. OnClickStart leaves the flag
        // set, so coming back from a run does not request a second one.
        isPlayBanner = false;
        SdkMgr::Ins().CloseBannerAd();
    }
}

void MainView::OnClickGiftPackge() {
    if (!ScreenReady<GiftPackgeWindow>(GetEngine(), "MainView")) return;
    // Entry 3 of the list puts an ad before the gift window. It has its own type, and the window
    // sets TYPE_GET_GIFT anew when a claim is requested.
    if (SwitchedOn(GameData::Instance().configs, 3)) {
        GetEngine().GetLog().Error("PlayAd");
        auto& ads = AdMgr::Instance();
        ads.adType = AdMgr::TYPE_FORCE;
        ads.PlayAd();
    }
    UIMgr::Ins().showWindow<GiftPackgeWindow>();
}

void MainView::OnClickTask() {
    if (!ScreenReady<TaskWindow>(GetEngine(), "MainView")) return;
    UIMgr::Ins().showWindow<TaskWindow>();
}

void MainView::OnClick() {
    if (!ScreenReady<PrivacyView>(GetEngine(), "MainView")) return;
    NormalInfo info;
    info.type = 1;
    UIMgr::Ins().showNextPopupView<PrivacyView>(info);
}

void MainView::OnClickBack() { SdkMgr::Ins().OnBack(); }

void MainView::OnClickMore() { SdkMgr::Ins().OnJumpMore(); }

void MainView::OnClickVelora() {
    if (!ScreenReady<PosterView>(GetEngine(), "MainView")) return;
    const auto& configs = GameData::Instance().configs;
    // Without a list the poster opens with an empty one, so the optional is never read while
    // empty.
    UIMgr::Ins().showNextView<PosterView>(configs ? *configs : std::vector<SystemConfig>{});
    StopRole();
}

// Remembers where the finger went down; OnSwipeMove passes this point on together with the current
// one.
void MainView::OnSwipeBegin(glm::vec2 position) { pos = {position.x, position.y, 0.0f}; }

// `role` is null until ShowRole has succeeded once, so a swipe before that passes a null pointer
// on.
void MainView::OnSwipeMove(glm::vec2 position) { TurnPreview(role.get(), pos, position); }

void MainView::OnSwipeEnd(glm::vec2 /*position*/) {}

}  // namespace parkour
