/*
 * Runs a modal window that opens with an animation, stays for its duration and closes itself.
 * DoShowAnimation prepares the data and starts SmallToBig, whose end calls OnShown; that starts
 * the closing timer on the game driver. The timer and DoHideAnimation both lead to BigToSmall,
 * whose end takes the window off. Subclasses supply content through AttachContent, and the window
 * that last initialised or showed itself is recorded as the current one.
 */
#include "view/base_window.h"

#include "engine/app_context.h"
#include "engine/log.h"
#include "ui/timers.h"
#include "ui/typing_effect.h"
#include "ui/widgets.h"
#include "view/game_driver.h"
#include "view/typing_queue.h"
#include "view/ui_mgr.h"
#include "view/view_animations.h"

namespace parkour {

namespace {
constexpr float kPrintInterval = 0.07f;

struct CurrentWindow {
    std::weak_ptr<BaseWindow> window;
};
CurrentWindow& TheCurrentWindow() {
    return engine::AppContext::Current().Single<CurrentWindow>();
}
engine::Log& TheLog() {
    return engine::AppContext::Current().GetEngine().GetLog();
}

// Holds the window: it may be forgotten by the manager while the wait runs.
engine::Routine CloseAfter(std::shared_ptr<BaseWindow> window, float seconds) {
    co_await engine::WaitSeconds{seconds};
    window->BigToSmall();
}
}  // namespace

std::shared_ptr<BaseWindow> BaseWindow::window() {
    // Null when no window was recorded or the recorded one is gone.
    return TheCurrentWindow().window.lock();
}

std::weak_ptr<BaseWindow> BaseWindow::WeakSelf() {
    return std::static_pointer_cast<BaseWindow>(shared_from_this());
}

void BaseWindow::SetCurrent() {
    TheCurrentWindow().window = WeakSelf();
}

void BaseWindow::OnInit() {
    SetCurrent();
    InitUI();
    // Nothing to show without content: taken off again, so the show animation never runs.
    if (!ContentPane()) HideImmediately();
}

void BaseWindow::OnShown() {
    SetCurrent();
    auto* driver = GameDriver::Ins();
    if (!driver || !driver->IsActiveAndEnabled()) {
        TheLog().Error("BaseWindow: no active GameDriver, the window does not close by itself");
        return;
    }
    // Started only after the open animation, so the duration does not include it. The handle is
    // kept so that hiding early can cancel the wait.
    closeRoutine = driver->StartRoutine(CloseIEnumerator());
}

void BaseWindow::DoShowAnimation() {
    // Runs before the animation, so the data is in place when the content starts to appear.
    InitData();
    SmallToBig();
}

void BaseWindow::DoHideAnimation() {
    // Cancelled first; otherwise the timer could fire during the close animation and start it a
    // second time.
    StopCloseRoutine();
    BigToSmall();
}

void BaseWindow::InitData() {
    SetCurrent();
    // One shrunken axis is enough to reset both: a scale of (0.5, 1) becomes (1, 1), while (1.2,
    // 1.2) stays.
    if (wParent && (wParent->Scale().x < 1 || wParent->Scale().y < 1)) wParent->SetScale({1, 1});
}

void BaseWindow::ShowWindow() {
    // Content is checked only after initialisation, because OnInit is what builds it; before that,
    // a missing pane is normal.
    if (Initialized() && !ContentPane()) return;
    Show();
}

void BaseWindow::ShowWindow(const std::any& /*data*/) {
    ShowWindow();
}

void BaseWindow::HideWindow() {
    Hide();
}

engine::Routine BaseWindow::CloseIEnumerator() {
    // The duration is read here, so changing it later does not affect a wait already created.
    return CloseAfter(std::static_pointer_cast<BaseWindow>(shared_from_this()), duration);
}

void BaseWindow::SmallToBig() {
    auto* content = ContentPane();
    if (!content) return;
    auto weak = WeakSelf();
    PlayOpenAnimation(*content, {pivot, startAlpha, scaleInit, scaleToBig, scaleTime, 1}, [weak] {
        if (auto self = weak.lock()) self->OnShown();
    });
}

void BaseWindow::BigToSmall() {
    auto* content = ContentPane();
    // With nothing to animate, no end callback would come, so the window is taken off directly.
    if (!content) {
        HideImmediately();
        return;
    }
    auto weak = WeakSelf();
    PlayCloseAnimation(*content, scaleToBig, scaleTime, 0.0f, [weak] {
        if (auto self = weak.lock()) self->HideImmediately();
    });
}

void BaseWindow::AttachContent(std::shared_ptr<ui::UiComponent> content) {
    // Passed as a copy because content is still used below. A null pane is set too, but the window
    // is then neither centred nor registered.
    SetContentPane(content);
    if (!content) return;
    Center();
    SetModal(true);
    // This window itself, even when InitUI runs outside OnInit.
    UIMgr::Ins().InsertWindow(std::static_pointer_cast<BaseWindow>(shared_from_this()));
    auto weak = WeakSelf();
    // Weak, so the content's listener does not keep the window alive.
    content->OnRemoved().Add([weak] {
        if (auto self = weak.lock()) self->onPopupClosed();
    });
    wParent = content->Parent();
}

ui::UiObject* BaseWindow::SearchChild(std::string_view name) {
    auto* content = ContentPane();
    auto* child = content ? content->GetChild(name) : nullptr;
    // A missing child is logged but still returned as null, so callers must check.
    if (!child) TheLog().Info("cant't find child " + std::string(name));
    return child;
}

void BaseWindow::PrintTex() {
    auto weak = WeakSelf();
    const auto typing = TypeNextEffect(
        typingEffects, currentTypingEffect, kPrintInterval,
        [](ui::TypingEffect& effect) {
            // Each field is made visible as its turn to be typed comes.
            if (auto* field = effect.Field()) field->SetVisible(true);
            effect.Start();
        },
        [weak] {
            if (auto self = weak.lock()) self->PrintTex();
        });
    // Kept for StopTypeEffect. When the queue is empty, the old handle stays.
    if (typing) typingRoutine = *typing;
}

bool BaseWindow::SpeedPrint() {
    if (!currentTypingEffect) return true;
    // Typing goes on without the pause between steps, so the effect still ends by its own routine.
    currentTypingEffect->SetPrintInterval(0);
    return false;
}

void BaseWindow::StopTypeEffect() {
    // Typing runs on the timers' routine host, not on the game driver that runs the closing timer,
    // so it must be stopped here.
    engine::AppContext::Current().Single<ui::Timers>().RoutineHost().StopRoutine(typingRoutine);
}

void BaseWindow::StopCloseRoutine() {
    if (!closeRoutine.Valid()) return;
    if (auto* driver = GameDriver::Ins()) driver->StopRoutine(closeRoutine);
    // Cleared even when the driver is gone, so a second call returns at the first check.
    closeRoutine = {};
}

}  // namespace parkour
