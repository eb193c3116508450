#include "screens/keyboard_play.h"

#include <algorithm>
#include <cstdlib>

#include "data/game_data.h"
#include "engine/app_context.h"
#include "engine/input.h"
#include "host/desktop_overlay.h"
#include "hostlink/host_link.h"
#include "run/game_mgr.h"
#include "screens/game_settings.h"
#include "screens/key_bindings.h"
#include "screens/main_view.h"
#include "screens/parkour_fail_view.h"
#include "screens/parkour_view.h"
#include "screens/suit_view.h"
#include "ui/ui_root.h"
#include "view/base_window.h"
#include "view/ui_mgr.h"

namespace parkour {

KeyboardPlay::KeyboardPlay(engine::AppContext& context) : context_(context) {
    hook_ = context.GetEngine().AddFrameHook(engine::FramePhase::Ui, [this] { Poll(); });
}

KeyboardPlay::~KeyboardPlay() { context_.GetEngine().RemoveFrameHook(hook_); }

void KeyboardPlay::Poll() {
    // A key being rebound does nothing else.
    if (context_.Single<KeyCapture>().Active()) return;
    const auto& input = context_.Single<engine::Input>();
    // The player's bindings from the settings file (arrows, A / D / W and Escape by default; the
    // d-pad, south and start on a controller).
    const auto& settings = context_.Single<GameSettingsStore>().Get();
    auto pressed = [&](const char* action) { return key_bindings::ActionPressed(input, settings, action); };
    if (pressed("pause")) Back();
    if (pressed("left")) Steer(Move::Left);
    if (pressed("right")) Steer(Move::Right);
    if (pressed("jump")) Steer(Move::Jump);
}

ParkourView* KeyboardPlay::RunInPlay() const {
    auto gameMgr = GameData::Instance().GetGameMgr();
    if (!gameMgr || !gameMgr->isStart) return nullptr;
    auto& views = UIMgr::Ins();
    auto run = views.findView<ParkourView>();
    if (!run || !run->IsShown()) return nullptr;
    // The result pop-up may be on its way in while the run is still flagged as going.
    if (auto result = views.findView<ParkourFailView>(); result && result->IsShown()) return nullptr;
    return run.get();
}

bool KeyboardPlay::Steer(Move move) {
    auto* run = RunInPlay();
    if (!run) return false;
    // Just past the view's dead zone and jump threshold, whatever its threshold buttons made them.
    const float side = static_cast<float>(std::abs(run->moveLM) + 1);
    const float up = static_cast<float>(std::max(run->jumpLM, 0) + 1);
    glm::vec2 to{0, 0};
    switch (move) {
        case Move::Left: to = {-side, 0}; break;
        case Move::Right: to = {side, 0}; break;
        case Move::Jump: to = {0, -up}; break;
    }
    // A key is a gesture of its own: a finger's swipe in progress keeps its start and its command.
    const auto heldPos = run->pos;
    const bool heldCanMove = run->canMove;
    run->OnSwipeBegin({0, 0});
    run->OnSwipeMove(to);
    run->OnSwipeEnd(to);
    run->pos = heldPos;
    run->canMove = heldCanMove;
    return true;
}

bool KeyboardPlay::Back() {
    if (context_.HasSingle<hostlink::HostLink>()) {
        if (auto* overlay = dynamic_cast<DesktopOverlay*>(context_.Single<hostlink::HostLink>().GetHost())) {
            if (overlay->Back()) return true;
        }
    }
    if (auto* run = RunInPlay()) {
        run->OnClickStop();
        return true;
    }
    // The topmost game window closes, as a press outside it does.
    auto popups = context_.Single<ui::UiRoot>().Popups();
    for (auto it = popups.rbegin(); it != popups.rend(); ++it) {
        if (auto* window = dynamic_cast<BaseWindow*>(*it)) {
            window->HideWindow();
            return true;
        }
    }
    auto& views = UIMgr::Ins();
    // The result pop-up waits for its own choice; the run screen under it stays.
    if (auto result = views.findView<ParkourFailView>(); result && result->IsShown()) return false;
    if (auto shop = views.findView<SuitView>(); shop && shop->IsShown()) {
        shop->OnClickBack();
        return true;
    }
    if (auto main = views.findView<MainView>(); main && main->IsShown()) {
        main->OnClickBack();
        return true;
    }
    return false;
}

}  // namespace parkour
