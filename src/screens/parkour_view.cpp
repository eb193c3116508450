/*
 * Runs the screen shown during a run: it puts the chosen runner in place, starts the run manager
 * and keeps the coin and distance counters. InitUI finds the widgets and wires the handlers, then
 * InitData prepares and starts a run on showing. Counter values arrive as events, while swipes and
 * the stop button go out as inputs submitted to RunInputs rather than acting on the runner
 * directly. The last counter values are kept beside the texts, because pausing hands them to the
 * result pop-up, which a failed run also reaches through a callback set on the run manager.
 */
#include "screens/parkour_view.h"

#include <cmath>
#include <cstdlib>

#include "data/game_data.h"
#include "data/url_util.h"
#include "engine/app_context.h"
#include "engine/render_settings.h"
#include "engine/scene_object.h"
#include "frame/event_config.h"
#include "frame/resource_util.h"
#include "run/game_mgr.h"
#include "run/run_inputs.h"
#include "run/parkour_info.h"
#include "run/pool_mgr.h"
#include "run/role.h"
#include "screens/game_settings.h"
#include "screens/parkour_fail_view.h"
#include "screens/coin_trail.h"
#include "screens/run_hud.h"
#include "screens/role_choice.h"
#include "screens/watch_again.h"
#include "ui/button.h"
#include "ui/ui_component.h"
#include "ui/ui_root.h"
#include "ui/widgets.h"
#include "view/swipe_forwarding.h"
#include "view/ui_mgr.h"

namespace parkour {

ViewAttr ParkourView::Attr() { return {"Game/UI/Parkour", "Parkour", "Parkour", false}; }

ParkourView::ParkourView() = default;
ParkourView::~ParkourView() = default;

void ParkourView::InitUI() {
    glodText = ui ? ui->GetChildAs<ui::TextField>("n1") : nullptr;
    clickCom = ui ? ui->GetChildAs<ui::UiComponent>("n5") : nullptr;
    // This n5 is the child of n4 that holds the distance text, not the n5 taken above as the swipe
    // area.
    if (auto* n4 = ui ? ui->GetChildAs<ui::UiComponent>("n4") : nullptr) {
        if (auto* n5 = n4->GetChildAs<ui::UiComponent>("n5")) distanceText = n5->GetChildAs<ui::TextField>("n6");
    }
    if (!glodText || !clickCom || !distanceText) GetEngine().GetLog().Error("ParkourView: the package lacks n1, n5 or n4/n5/n6");
    if (ui) hud = std::make_unique<RunHud>(GetEngine(), *ui, glodText, distanceText);
    if (ui) trail = std::make_unique<CoinTrail>(engine::AppContext::Current(), *ui, glodText);
    InitEvent();
}

void ParkourView::InitEvent() {
    std::weak_ptr<ParkourView> weak = std::static_pointer_cast<ParkourView>(shared_from_this());
    if (clickCom) {
        swipe = ForwardSwipes(*clickCom, weak);
    }
    // `action` is a plain function pointer, so the lambdas passed below must capture nothing; they
    // get the view as an argument once the weak pointer has been locked. A button the package
    // lacks is skipped silently.
    auto onClick = [this, weak](const char* name, void (*action)(ParkourView&)) {
        auto* button = SearchChild(name);
        if (!button) return;
        button->OnClick().Add([weak, action] {
            if (auto self = weak.lock()) action(*self);
        });
    };
    // These four buttons tune the swipe thresholds by one per click. OnSwipeMove reads the values
    // on each move, so a change takes effect during the run.
    onClick("n6", [](ParkourView& v) { v.jumpLM -= 1; });
    onClick("n7", [](ParkourView& v) { v.moveLM -= 1; });
    onClick("n8", [](ParkourView& v) { v.jumpLM += 1; });
    onClick("n9", [](ParkourView& v) { v.moveLM += 1; });
    onClick("n3", [](ParkourView& v) { v.OnClickStop(); });
    WatchAgain::WireRunScreen(*this);

    RegisterEvent<int>(EventConfig::CHANGE_CURRENT_GLOD, std::function<void(int)>([weak](int num) {
                           if (auto self = weak.lock()) self->SetGlod(num);
                       }));
    RegisterEvent<int>(EventConfig::CHANGE_CURRENT_DISTANCE, std::function<void(int)>([weak](int value) {
                           if (auto self = weak.lock()) self->SetDistance(value);
                       }));
    // The event takes the same path as the stop button, including its refusal while a run is being
    // watched.
    RegisterEvent(EventConfig::GAME_STOP, [weak] {
        if (auto self = weak.lock()) self->OnClickStop();
    });
}

void ParkourView::InitData(const std::any& /*data*/) { InitData(); }

void ParkourView::InitData() {
    BaseView::InitData();
    auto& context = engine::AppContext::Current();
    auto& log = GetEngine().GetLog();
    // The clip is loaded on the first showing and kept; playback is started on every showing.
    if (!audioClip) audioClip = ResourceUtil::LoadAudio(UrlUtil::GetAudioUrl("bg"));
    if (audioClip) context.Single<ui::UiRoot>().PlayBackground(audioClip);

    auto& data = GameData::Instance();
    RoleChoice choice = ChooseRole(data.Save(), "ParkourView", log);
    auto model = TakeRoleModel(
        choice, [](const std::string& key) { return PoolMgr::Ins().CreateRoleFromPoll(key); }, "ParkourView", log);
    // A model without a Role component is treated like no model at all.
    auto role = model ? model->GetComponent<Role>() : nullptr;
    if (role) {
        // The runner is configured and placed before SetActive(true) below, so it never becomes
        // active with an earlier actor, skin or position.
        role->actorConfig = choice.actor;
        role->skinId = choice.skin_id;
        model->GetTransform().SetLocalPosition(kRolePosition);
        // The old runner is switched off before the new one is switched on. If both are the same
        // object, the later SetActive(true) brings it back; the reverse order would leave it
        // hidden.
        if (auto previous = data.GetRole()) previous->Object().SetActive(false);
        data.SetRole(role);
        model->SetActive(true);
    } else {
        log.Error("ParkourView: no runner model with a Role; the run starts without one");
    }

    if (auto gameMgr = data.GetGameMgr()) {
        // The run manager knows no screens: the run screen gives it the way to its result.
        gameMgr->onShowFail = [](const ParkourInfo& info) {
            // A watched run pays nothing: its end only leads back to the main screen.
            if (engine::AppContext::Current().Single<WatchAgain>().OnRunEnded()) return;
            UIMgr::Ins().showNextPopupView<ParkourFailView>(info);
        };
        // The player's run clock (a slower game), as the settings stand when the run starts.
        gameMgr->clockScale = engine::AppContext::Current().Single<GameSettingsStore>().Get().RunClockScale();
        // The result callback and the clock scale are set before this, so the run has both from
        // its start. A run already under way is not started a second time.
        if (!gameMgr->isStart) gameMgr->StartGame();
    } else {
        log.Error("ParkourView: there is no run manager; nothing runs");
    }

    // These settings belong to the application context, not to this view, so they are written
    // again on each showing.
    auto& settings = context.Single<engine::RenderSettings>();
    settings.fog = true;
    // The far street fades into the sky's pale horizon rather than into grey.
    settings.fogColor = {0.80f, 0.87f, 0.95f, 1};
    settings.fogStart = 20;
    settings.fogEnd = 150;
    WatchAgain::RefreshRunScreen(*this);
    // Clears the kept numbers as well as the texts, so a pause before the first event reports 0
    // and not the previous run's figures.
    SetGlod(0);
    SetDistance(0);
}

void ParkourView::SetGlod(int num) {
    // Kept even when the text widget is missing, since OnClickStop reads it.
    glod = num;
    if (glodText) glodText->SetText(std::to_string(num));
}

void ParkourView::SetDistance(int value) {
    if (distanceText) distanceText->SetText(std::to_string(value));
    distance = value;
}

void ParkourView::OnClickStop() {
    // A run watched again stops and goes on by its own recorded inputs; the skip leaves it.
    if (engine::AppContext::Current().Single<WatchAgain>().Watching()) return;
    engine::AppContext::Current().Single<RunInputs>().Submit(RunInput::Pause);
    // The music holds with the run and goes on from there when it does.
    engine::AppContext::Current().Single<ui::UiRoot>().PauseBackground();
    ParkourInfo info;
    // 2 is ParkourFailView::PAGE_PAUSE, the page with continue and give up.
    info.type = 2;
    info.glod = glod;
    info.distance = distance;
    UIMgr::Ins().showNextPopupView<ParkourFailView>(info);
}

void ParkourView::OnSwipeBegin(glm::vec2 position) {
    // The start point stays fixed for the whole gesture; moves are measured from here, not from
    // the previous move.
    pos = {position.x, position.y, 0.0f};
    canMove = true;
}

void ParkourView::OnSwipeMove(glm::vec2 position) {
    auto gameMgr = GameData::Instance().GetGameMgr();
    // After a swipe has acted, `canMove` is false until the next begin, so one swipe gives at most
    // one input however far it goes.
    if (!gameMgr || !gameMgr->isStart || !canMove) return;
    auto role = GameData::Instance().GetRole();
    if (!role) return;
    const float dx = pos.x - position.x;  // positive: the finger went left
    const float dy = pos.y - position.y;  // positive: the finger went up
    // The longer axis decides, and a tie counts as vertical. With moveLM at 30, a finger going
    // from x 200 to 165 gives dx 35 and turns left; going to 235 gives -35 and turns right.
    if (std::abs(dx) > std::abs(dy)) {
        // A dead zone both ways: with the signed threshold a slow drag to the right turned left.
        const float zone = static_cast<float>(std::abs(moveLM));
        if (dx > zone) {
            engine::AppContext::Current().Single<RunInputs>().Submit(RunInput::Left);
        } else if (dx < -zone) {
            engine::AppContext::Current().Single<RunInputs>().Submit(RunInput::Right);
        } else {
            // Too short so far: returning here skips the reset of `canMove`, so the same swipe can
            // still act once it has gone far enough.
            return;
        }
    } else if (dy > static_cast<float>(jumpLM)) {
        engine::AppContext::Current().Single<RunInputs>().Submit(RunInput::Jump);
    } else {
        return;
    }
    // Reached only when an input was submitted.
    canMove = false;
}

// Nothing needs resetting when the finger lifts, as the next OnSwipeBegin sets both the start
// point and `canMove`.
void ParkourView::OnSwipeEnd(glm::vec2 /*position*/) {}

}  // namespace parkour
