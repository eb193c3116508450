#include "ui/timers.h"

#include <algorithm>

#include "engine/app_context.h"

namespace ui {

namespace {
// An empty weak pointer means "no owner to watch"; one that was ever set is watched.
bool IsGuard(const std::weak_ptr<const void>& owner) {
    const std::weak_ptr<const void> empty;
    return owner.owner_before(empty) || empty.owner_before(owner);
}

/// Runs routines for the toolkit; it has no behaviour of its own.
class RoutineHostComponent : public engine::Component {};
}  // namespace

Timers::Timers(engine::AppContext& context) : engine_(context.GetEngine()) {
    hook_ = engine_.AddFrameHook(engine::FramePhase::Ui, [this] { Step(); });
}

Timers::~Timers() { engine_.RemoveFrameHook(hook_); }

void Timers::AddKeyed(float interval, int repeat, std::string key, std::weak_ptr<const void> owner,
                      std::function<void()> callback) {
    const double due = engine_.GetClock().Time() + std::max(0.0f, interval);
    for (const auto& timer : timers_) {
        if (timer->removed || timer->key != key) continue;
        timer->interval = interval;
        timer->remaining = std::max(0, repeat);
        timer->due = due;
        timer->guarded = IsGuard(owner);
        timer->owner = std::move(owner);
        timer->callback = std::move(callback);
        return;
    }
    auto timer = std::make_shared<Timer>();
    timer->key = std::move(key);
    timer->interval = interval;
    timer->remaining = std::max(0, repeat);
    timer->due = due;
    timer->guarded = IsGuard(owner);
    timer->owner = std::move(owner);
    timer->callback = std::move(callback);
    timers_.push_back(std::move(timer));
}

void Timers::RemoveKeyed(const std::string& key) {
    for (const auto& timer : timers_) {
        if (timer->key == key) timer->removed = true;
    }
}

bool Timers::ExistsKeyed(const std::string& key) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const auto& t) { return !t->removed && t->key == key; });
}

engine::Component& Timers::RoutineHost() {
    if (!hostObject_ || hostObject_->IsDestroyed()) {
        hostObject_ = engine_.CreateObject("UiTimers");
        hostObject_->KeepAcrossScenes();
        hostObject_->AddComponent<RoutineHostComponent>();
    }
    return *hostObject_->GetComponent<RoutineHostComponent>();
}

void Timers::Step() {
    constexpr double kSlack = 1e-6;  // whole-frame intervals fire on their last frame
    const double now = engine_.GetClock().Time();
    // Callbacks may add, re-arm or remove timers: walk those present at the start, by index.
    const std::size_t count = timers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto timer = timers_[i];
        if (timer->removed) continue;
        if (timer->guarded && timer->owner.expired()) {
            timer->removed = true;
            continue;
        }
        if (now + kSlack < timer->due) continue;
        const double armedDue = timer->due;
        if (timer->remaining == 1) {
            timer->removed = true;
        } else {
            if (timer->remaining > 1) --timer->remaining;
            // Keeps the rhythm; after a long frame it fires once, not once per interval missed.
            timer->due = armedDue + timer->interval;
            if (timer->due <= now) timer->due = now + timer->interval;
        }
        auto callback = timer->callback;
        engine_.Guard("timer callback", callback);
    }
    std::erase_if(timers_, [](const auto& t) { return t->removed; });
}

}  // namespace ui
