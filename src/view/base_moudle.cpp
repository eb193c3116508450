/*
 * Runs one page of a view: its open and close animations, the step back to the page before, and
 * the typing of its queued texts. PrintTex chains itself, each finished effect starting the next
 * until the queue is empty. Callbacks that fire later hold the page weakly, so they do nothing
 * once it is gone.
 */
#include "view/base_moudle.h"

#include "engine/app_context.h"
#include "engine/component.h"
#include "ui/timers.h"
#include "ui/typing_effect.h"
#include "ui/ui_component.h"
#include "view/base_view.h"
#include "view/typing_queue.h"
#include "view/view_animations.h"

namespace parkour {

namespace {
constexpr float kPrintInterval = 0.1f;
}  // namespace

void BaseMoudle::InitMoudle(std::shared_ptr<ui::UiComponent> gComponent, int index) {
    ui = std::move(gComponent);
    controllerIndex = index;
}

void BaseMoudle::InitMoudle(std::shared_ptr<ui::UiComponent> gComponent, int index,
                            const std::any& /*data*/) {
    InitMoudle(std::move(gComponent), index);
}

void BaseMoudle::Reback() {
    // Page 3 goes back to page 2; the owner's controller makes the switch.
    if (baseView) baseView->SwitchController(controllerIndex - 1);
}

void BaseMoudle::SmallToBig() {
    if (!ui) return;
    // A module's open animation always ends fully opaque.
    PlayOpenAnimation(*ui, {pivot, startAlpha, scaleInit, scaleToBig, scaleTime, 1});
}

void BaseMoudle::BigToSmall() {
    if (!ui) return;
    std::weak_ptr<BaseMoudle> weak = weak_from_this();
    PlayCloseAnimation(*ui, scaleToBig, scaleTime, 0.0f, [weak] {
        // The action is looked up when the animation ends, so one set after BigToSmall was called
        // still runs.
        if (auto moudle = weak.lock(); moudle && moudle->scaleToSmallAction) moudle->scaleToSmallAction();
    });
}

ui::UiObject* BaseMoudle::SearchChild(std::string_view name) const {
    return ui ? ui->GetChild(name) : nullptr;
}

void BaseMoudle::PrintTex() {
    std::weak_ptr<BaseMoudle> weak = weak_from_this();
    const auto typing = TypeNextEffect(
        typingEffects, currentTypingEffect, kPrintInterval, [this](ui::TypingEffect& effect) { effect.SetSpeed(speed); },
        [weak] {
            if (auto moudle = weak.lock()) moudle->PrintTex();
        });
    // No routine came back, so the queue is used up.
    if (!typing && onComplete) onComplete();
}

bool BaseMoudle::SpeedPrint() {
    // The result lets one input do two jobs: while text is typing it completes the text and gets
    // false; the next gets true and can move on.
    if (!currentTypingEffect) return true;
    currentTypingEffect->ShowAll();
    return false;
}

}  // namespace parkour
