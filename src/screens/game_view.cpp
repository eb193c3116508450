/*
 * Lets the player step through roles and skins, puts the selected one on the road as the runner
 * and turns swipes into run inputs. InitUI finds the parts, and InitEvent wires buttons, swipes
 * and bus events to the methods; InitData then rebuilds the lists and selects the saved choice.
 * The step methods move currentRole and currentSkin and leave the rest to ChangeRole, which takes
 * the model from the pool and hands it to GameData. Swipes never touch the runner: they are
 * submitted to RunInputs.
 */
#include "screens/game_view.h"

#include <string>

#include "data/game_data.h"
#include "data/json_config.h"
#include "data/url_util.h"
#include "engine/app_context.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_object.h"
#include "frame/event_config.h"
#include "frame/resource_util.h"
#include "run/game_mgr.h"
#include "run/run_inputs.h"
#include "run/pool_mgr.h"
#include "run/role.h"
#include "screens/role_choice.h"
#include "ui/ui_component.h"
#include "ui/ui_root.h"
#include "ui/widgets.h"
#include "view/swipe_forwarding.h"

namespace parkour {

ViewAttr GameView::Attr() { return {"Game/UI/Game", "Game", "Game", false}; }

// Constructor and destructor are defined here because the header only forward-declares
// SwipeGesture, and the unique_ptr member needs the complete type to destroy it.
GameView::GameView() = default;
GameView::~GameView() = default;

void GameView::InitUI() {
    clickCom = ui ? ui->GetChildAs<ui::UiComponent>("n13") : nullptr;
    controller = ui ? ui->GetController("c1") : nullptr;
    numText = ui ? ui->GetChildAs<ui::TextField>("n4") : nullptr;
    if (!clickCom || !controller || !numText) GetEngine().GetLog().Error("GameView: the package lacks n13, c1 or n4");
    InitEvent();
}

void GameView::InitEvent() {
    std::weak_ptr<GameView> weak = std::static_pointer_cast<GameView>(shared_from_this());
    // `this` serves only to find the button while InitEvent runs. The stored handler captures just
    // the weak pointer and the method, so a click after the view is gone does nothing.
    auto onClick = [this, weak](const char* name, void (GameView::*action)()) {
        auto* button = SearchChild(name);
        if (!button) return;
        button->OnClick().Add([weak, action] {
            if (auto self = weak.lock()) ((*self).*action)();
        });
    };
    onClick("n15", &GameView::OnClickStart);
    onClick("n16", &GameView::OnClickPreviousRole);
    onClick("n17", &GameView::OnClickPreviousSkin);
    onClick("n18", &GameView::OnClickNextRole);
    onClick("n19", &GameView::OnClickNextSkin);

    const auto load = [](const char* name) { return ResourceUtil::LoadAudio(UrlUtil::GetAudioUrl(name)); };
    getCoin = load("getCoin");
    invincible = load("invincible");
    spring = load("spring");
    magnet = load("magnet");
    car = load("car");
    jumpIndicator = load("jumpIndicator");
    guai = load("guai");

    if (clickCom) {
        swipe = ForwardSwipes(*clickCom, weak);
    }

    const auto on = [this, weak](const char* key, void (GameView::*action)()) {
        RegisterEvent(key, [weak, action] {
            if (auto self = weak.lock()) ((*self).*action)();
        });
    };
    on(EventConfig::GAME_RESTART, &GameView::Restart);
    // Registered apart from the others because this event carries an int, while `on` takes methods
    // without arguments.
    RegisterEvent<int>(EventConfig::CHANGE_TIME_NUM, std::function<void(int)>([weak](int num) {
                           if (auto self = weak.lock()) self->ChangeNum(num);
                       }));
    // The bus keeps the first listener: when the main screen registered these first, they play there.
    on(EventConfig::GET_COIN_AUDIO, &GameView::PlayGetCoin);
    on(EventConfig::INVINCIBLE_AUDIO, &GameView::PlayInvincible);
    on(EventConfig::jumpIndicator_AUDIO, &GameView::PlayJumpIndicator);
    on(EventConfig::car_AUDIO, &GameView::PlayCar);
    on(EventConfig::magnet_AUDIO, &GameView::PlayMagnet);
    on(EventConfig::spring_AUDIO, &GameView::PlaySpring);
    on(EventConfig::GUAI_AUDIO, &GameView::PlayGuai);
}

// The payload is ignored: the selection comes from the save alone.
void GameView::InitData(const std::any& /*data*/) { InitData(); }

void GameView::InitData() {
    BaseView::InitData();
    actorConfigs.clear();
    skinConfigs.clear();
    // Without a role table the lists stay empty, currentRole becomes -1 below and the step methods
    // return at once.
    if (const auto* actors = JsonConfig::GameActorConfigs()) actorConfigs = *actors;
    const auto* skins = JsonConfig::GameActorSkinConfigs();
    for (const auto& actor : actorConfigs) {
        auto& list = skinConfigs[actor.id];
        list.clear();  // a role id listed twice still gets its skins once
        if (!skins) continue;
        for (const auto& skin : *skins) {
            if (skin.actor_id == actor.id) list.push_back(skin);
        }
    }

    const SaveData& save = GameData::Instance().Save();
    // -1 means "not found". CurrentSkins and ChangeRole refuse it, and the next step leads back to
    // a valid index.
    currentRole = -1;
    for (std::size_t i = 0; i < actorConfigs.size(); ++i) {
        if (actorConfigs[i].id == save.actorId) {
            currentRole = static_cast<int32_t>(i);
            break;
        }
    }
    currentSkin = -1;
    // Must follow the role search, since CurrentSkins looks up the list by currentRole. With no
    // role it returns null and currentSkin stays -1.
    if (const auto* list = CurrentSkins()) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            if ((*list)[i].id == save.skinId) {
                currentSkin = static_cast<int32_t>(i);
                break;
            }
        }
    }
    if (currentRole < 0 || currentSkin < 0) {
        GetEngine().GetLog().Error("GameView: the save's role " + std::to_string(save.actorId) + " and skin " +
                                   std::to_string(save.skinId) + " are not in the tables; step to choose one");
    }

    // The saved choice stands on the road from the start, so that a start without stepping
    // runs with it; a run in progress keeps its runner.
    auto gameMgr = GameData::Instance().GetGameMgr();
    if (!(gameMgr && gameMgr->isStart) && currentRole >= 0 && currentSkin >= 0) ChangeRole();
}

// Null when currentRole is outside the table or its role has no list, so callers test the pointer
// before they index. It points into skinConfigs and must not be kept across InitData, which clears
// that map.
const std::vector<GameActorSkinConfig>* GameView::CurrentSkins() const {
    if (currentRole < 0 || currentRole >= static_cast<int32_t>(actorConfigs.size())) return nullptr;
    const auto found = skinConfigs.find(actorConfigs[currentRole].id);
    return found == skinConfigs.end() ? nullptr : &found->second;
}

void GameView::OnClickStart() {
    auto gameMgr = GameData::Instance().GetGameMgr();
    if (!gameMgr) {
        GetEngine().GetLog().Error("GameView: there is no run manager; nothing starts");
        return;
    }
    if (gameMgr->isStart) return;
    gameMgr->StartGame();
    SwitchController(1);
}

// Turns the page only; the selection and the runner on the road stay as they are.
void GameView::Restart() { SwitchController(0); }

void GameView::ChangeNum(int num) {
    if (numText) numText->SetText(std::to_string(num) + "M");
}

void GameView::OnClickNextRole() {
    if (actorConfigs.empty()) return;
    const auto count = static_cast<int32_t>(actorConfigs.size());
    // With three roles, 0 goes to 1 and 2 wraps to 0. From an unknown role, -1 + 1 gives 0, the
    // first.
    currentRole = currentRole + 1 >= count ? 0 : currentRole + 1;
    // Each role has its own skin list, perhaps a shorter one, so the old index cannot be carried
    // over.
    currentSkin = 0;
    ChangeRole();
}

void GameView::OnClickPreviousRole() {
    if (actorConfigs.empty()) return;
    const auto count = static_cast<int32_t>(actorConfigs.size());
    // From an unknown saved role (-1) as from role 0: to the last.
    currentRole = currentRole <= 0 || currentRole > count ? count - 1 : currentRole - 1;
    currentSkin = 0;
    ChangeRole();
}

void GameView::OnClickNextSkin() {
    const auto* list = CurrentSkins();
    if (!list || list->empty()) return;
    const auto count = static_cast<int32_t>(list->size());
    currentSkin = currentSkin + 1 >= count ? 0 : currentSkin + 1;
    ChangeRole();
}

void GameView::OnClickPreviousSkin() {
    const auto* list = CurrentSkins();
    if (!list || list->empty()) return;
    const auto count = static_cast<int32_t>(list->size());
    // With four skins, 3 goes to 2, and both 0 and -1 go to 3. An index above the count also lands
    // on the last.
    currentSkin = currentSkin <= 0 || currentSkin > count ? count - 1 : currentSkin - 1;
    ChangeRole();
}

// Nothing visible changes until the model and its Role have been found, so each early return
// leaves the previous runner in place.
void GameView::ChangeRole() {
    auto& log = GetEngine().GetLog();
    const auto* list = CurrentSkins();
    // Also catches a role without skins: stepping to it sets currentSkin to 0, which is not below
    // a size of 0.
    if (!list || currentSkin < 0 || currentSkin >= static_cast<int32_t>(list->size())) {
        log.Error("GameView: no role " + std::to_string(currentRole) + " with skin " + std::to_string(currentSkin) +
                  " to show; the runner stays");
        return;
    }
    const GameActorConfig& actor = actorConfigs[currentRole];
    // The key takes the skin's skin_id, whereas InitData matches the saved skin by the record's
    // id. The two fields are not interchangeable.
    const std::string key = RoleModelKey(actor.id, (*list)[currentSkin].skin_id);
    auto model = PoolMgr::Ins().CreateRoleFromPoll(key);  // logs a missing model
    if (!model) return;
    auto role = model->GetComponent<Role>();
    if (!role) {
        log.Error("GameView: the model " + key + " has no Role; the runner stays");
        return;
    }
    // A run started with this runner resets it from its role record.
    role->actorConfig = actor;
    role->skinId = (*list)[currentSkin].skin_id;
    model->SetActive(true);
    model->GetTransform().SetLocalPosition(kRolePosition);
    auto& data = GameData::Instance();
    // Stepping onto the model already shown must not hide it.
    if (auto previous = data.GetRole(); previous && previous != role) previous->Object().SetActive(false);
    // Must come after the previous runner was fetched and hidden: from here on GetRole returns the
    // new one.
    data.SetRole(role);
}

// A null clip is skipped, so a sound that is not there leaves the game silent at that point and
// nothing more.
void GameView::Play(const std::shared_ptr<const engine::AudioClip>& clip) {
    if (clip) engine::AppContext::Current().Single<ui::UiRoot>().PlayEffect(clip);
}

void GameView::PlayGetCoin() { Play(getCoin); }
void GameView::PlayInvincible() { Play(invincible); }
void GameView::PlaySpring() { Play(spring); }
void GameView::PlayMagnet() { Play(magnet); }
void GameView::PlayCar() { Play(car); }
void GameView::PlayJumpIndicator() { Play(jumpIndicator); }
void GameView::PlayGuai() { Play(guai); }

void GameView::OnSwipeBegin(glm::vec2 position) {
    pos = {position.x, position.y, 0.0f};
    // Arms the gesture again; the first command it gives in OnSwipeMove clears this.
    canMove = true;
}

void GameView::OnSwipeMove(glm::vec2 position) {
    auto gameMgr = GameData::Instance().GetGameMgr();
    if (!gameMgr || !gameMgr->isStart || !canMove) return;
    auto role = GameData::Instance().GetRole();
    if (!role) return;
    // `pos` stays at the gesture's begin and is not moved along, so small moves add up: three
    // moves of 4 units to the left make 12 and pass the threshold on the third.
    const float dx = pos.x - position.x;  // positive: the finger went left
    // Strictly greater: exactly 10 units give no command, and the gesture stays armed.
    if (dx > kMoveThreshold) {
        engine::AppContext::Current().Single<RunInputs>().Submit(RunInput::Left);
        canMove = false;
    } else if (dx < -kMoveThreshold) {
        engine::AppContext::Current().Single<RunInputs>().Submit(RunInput::Right);
        canMove = false;
    }
    // Whatever the sideways test did: a diagonal move changes lane and jumps at once.
    if (pos.y - position.y > kMoveThreshold) {
        // y grows downwards, so a smaller y means up. From (100, 200) to (85, 185) both
        // differences are 15, and Left is submitted first, then Jump.
        engine::AppContext::Current().Single<RunInputs>().Submit(RunInput::Jump);
        canMove = false;
    }
}

// Nothing to clean up: the next OnSwipeBegin sets both `pos` and canMove afresh.
void GameView::OnSwipeEnd(glm::vec2 /*position*/) {}

}  // namespace parkour
