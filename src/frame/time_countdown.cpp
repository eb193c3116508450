/*
 * Connects a UI element's countdown to a TimerCountDown on the scene object of the panel that
 * shows it. initBase stores the callbacks and finds that object; countdown then creates or reuses
 * the timer there and gives it forwarders back to this component.
 */
#include "frame/time_countdown.h"

#include "engine/engine.h"
#include "frame/timer_count_down.h"
#include "ui/ui_object.h"
#include "ui/ui_panel.h"

namespace parkour {

void TimeCountdown::initBase(std::function<void(std::chrono::seconds)> change, std::function<void()> over,
                             const ui::UiObject& timeObj) {
    onChange = std::move(change);
    onOver = std::move(over);
    auto* panel = ui::FindPanelShowing(GetEngine(), timeObj);
    timeObject = panel ? panel->Object().Shared() : nullptr;
    if (!timeObject) GetEngine().GetLog().Error("TimeCountdown: no panel shows UI object \"" + timeObj.Name() + "\"");
}

void TimeCountdown::countdown(int totalSeconds) {
    if (!timeObject || timeObject->IsDestroyed()) {
        GetEngine().GetLog().Error("TimeCountdown: countdown without a displaying object; call initBase first");
        return;
    }
    // A reused timer keeps its tempTime and running flag: restarted at 10 with 0.4 s left in the
    // step, it reports 9 after about 0.4 s, and a paused one stays paused.
    auto timer = timeObject->GetComponent<TimerCountDown>();
    if (!timer) timer = timeObject->AddComponent<TimerCountDown>();
    if (!timer) return;  // the object is being destroyed
    timer->totalSeconds = totalSeconds;
    // Weak: the timer may live on this component's own object, and must not keep it alive.
    std::weak_ptr<TimeCountdown> self = std::static_pointer_cast<TimeCountdown>(shared_from_this());
    // onChange is looked up when the timer fires, so callbacks set by a later initBase apply to a
    // running countdown.
    timer->OnChange = [self](std::chrono::seconds ts, int) {
        if (auto owner = self.lock(); owner && owner->onChange) owner->onChange(ts);
    };
    timer->OnOver = [self] {
        if (auto owner = self.lock(); owner && owner->onOver) owner->onOver();
    };
}

}  // namespace parkour
