#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "engine/routine_scheduler.h"

namespace ui {
class TypingEffect;
}

namespace parkour {

/// The typing effects a view, module or window prints one after another.
using TypingQueue = std::deque<std::shared_ptr<ui::TypingEffect>>;

/// Takes the next effect of `queue` as `current`, lets `prepare` set it up and types it at
/// `interval` seconds a character on the toolkit's routine host (so an owner that is hidden
/// meanwhile still finishes its text), calling `then` once it has printed all. With the queue
/// empty, `current` becomes null and nothing is returned.
std::optional<engine::RoutineHandle> TypeNextEffect(TypingQueue& queue, std::shared_ptr<ui::TypingEffect>& current, float interval,
                                     const std::function<void(ui::TypingEffect&)>& prepare, std::function<void()> then);

}  // namespace parkour
