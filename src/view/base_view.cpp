/*
 * Gives views their shared behaviour: visibility, animations, typed text, panel order and event
 * listeners. Showing and hiding switch the UI component and the scene object together. Animations
 * end in callbacks that hold the view weakly and check that it was not destroyed. Each listener
 * carries a mark that the view watches weakly, which tells ReleaseEvents on destruction which keys
 * are still its own.
 */
#include "view/base_view.h"

#include "engine/app_context.h"
#include "engine/scene_object.h"
#include "ui/timers.h"
#include "ui/typing_effect.h"
#include "ui/ui_component.h"
#include "ui/ui_panel.h"
#include "view/typing_queue.h"
#include "view/view_animations.h"

namespace parkour {

namespace {
constexpr float kPrintInterval = 0.1f;
}  // namespace

void BaseView::SwitchController(int index) {
    if (controller) controller->SetSelectedIndex(index);
}

ui::UiObject* BaseView::SearchChild(std::string_view name) const {
    return ui ? ui->GetChild(name) : nullptr;
}

void BaseView::PrintTex() {
    std::weak_ptr<BaseView> weak = std::static_pointer_cast<BaseView>(shared_from_this());
    const auto typing = TypeNextEffect(
        typingEffects, currentTypingEffect, kPrintInterval, [this](ui::TypingEffect& effect) { effect.SetSpeed(speed); },
        [weak] {
            if (auto view = weak.lock()) view->PrintTex();
        });
    // Reached on the call that finds the queue empty, also when PrintTex is first called with
    // nothing queued.
    if (!typing && onComplete) onComplete();
}

bool BaseView::SpeedPrint() {
    if (!currentTypingEffect) return true;
    currentTypingEffect->ShowAll();
    return false;
}

void BaseView::SmallToBig() {
    if (!ui) return;
    PlayOpenAnimation(*ui, {pivot, startAlpha, scaleInit, scaleToBig, scaleTime, endAlpha});
}

void BaseView::BigToSmall() {
    if (!ui) return;
    std::weak_ptr<BaseView> weak = std::static_pointer_cast<BaseView>(shared_from_this());
    // No target alpha is given here, whereas DeleteAnimation fades to startAlpha.
    PlayCloseAnimation(*ui, scaleToBig, scaleTime, std::nullopt, [weak] {
        if (auto view = weak.lock(); view && !view->IsDestroyed()) view->Hide();
    });
}

void BaseView::DeleteAnimation(std::function<void()> release) {
    if (!ui) return;
    std::weak_ptr<BaseView> weak = std::static_pointer_cast<BaseView>(shared_from_this());
    PlayCloseAnimation(*ui, scaleToBig, scaleTime, startAlpha, [weak, release = std::move(release)] {
        // If the view was destroyed during the animation, release is not run, so it cannot act on
        // a view that is already gone.
        if (auto view = weak.lock(); view && !view->IsDestroyed()) release();
    });
}

std::shared_ptr<const void> BaseView::HoldFor(std::string_view key) {
    // Dropping dead marks first keeps the list from growing when keys are registered again and
    // again.
    std::erase_if(eventHolds_, [](const EventHold& hold) { return hold.mark.expired(); });
    auto mark = std::make_shared<const char>('\0');
    eventHolds_.push_back({std::string(key), mark});
    // The caller's listener must capture this mark: the list keeps only a weak reference, so the
    // mark dies with the last copy of the listener.
    return mark;
}

void BaseView::ReleaseEvents() {
    // Emptied before the loop, so a second call finds nothing to remove.
    auto holds = std::move(eventHolds_);
    eventHolds_.clear();
    // A refused registration, or one replaced or removed since, has let its mark go: that key
    // belongs to someone else now.
    for (const auto& hold : holds) {
        if (!hold.mark.expired()) EventMgr::Ins().RemoveEvent(hold.key);
    }
}

ui::UiPanel* BaseView::Panel() const {
    // The raw pointer does not keep the panel alive; use it at once and do not store it.
    return panel_.lock().get();
}

int BaseView::SortingOrder() const {
    auto* panel = Panel();
    // Zero also stands for a missing panel, so it does not prove that there is one.
    return panel ? panel->SortingOrder() : 0;
}

void BaseView::SetSortingOrder(int order) {
    if (auto* panel = Panel()) panel->SetSortingOrder(order, true);
}

void BaseView::Show() {
    if (ui) ui->SetVisible(true);
    Object().SetActive(true);
}

void BaseView::Hide() {
    if (ui) ui->SetVisible(false);
    Object().SetActive(false);
}

bool BaseView::IsShown() const {
    // Both halves are checked because either can be switched off without going through Hide.
    return ui && ui->Visible() && Object().ActiveSelf();
}

void BaseView::OnDestroy() {
    ReleaseEvents();
}

}  // namespace parkour
