/*
 * Advances a typing queue by one effect per call; the rest of the queue is typed only if the
 * caller's continuation calls in again.
 */
#include "view/typing_queue.h"

#include "engine/app_context.h"
#include "engine/component.h"
#include "ui/timers.h"
#include "ui/typing_effect.h"

namespace parkour {

std::optional<engine::RoutineHandle> TypeNextEffect(TypingQueue& queue, std::shared_ptr<ui::TypingEffect>& current, float interval,
                                     const std::function<void(ui::TypingEffect&)>& prepare, std::function<void()> then) {
    current = nullptr;
    if (queue.empty()) return std::nullopt;
    current = queue.front();
    // Removed before prepare and printing, so a nested call takes the following effect, not this
    // one.
    queue.pop_front();
    if (prepare) prepare(*current);
    current->SetPrintInterval(interval);
    auto& host = engine::AppContext::Current().Single<ui::Timers>().RoutineHost();
    return host.StartRoutine(current->PrintAll(interval, std::move(then)));
}

}  // namespace parkour
