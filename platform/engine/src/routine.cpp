#include <algorithm>
#include <exception>
#include <string>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/routine_scheduler.h"

namespace engine {

// --- Routine ---

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void Routine::promise_type::WaitAwaiter::await_suspend(Handle self) noexcept {
    auto& promise = self.promise();
    promise.wait = std::move(wait);
    if (promise.scheduler != nullptr) {
        promise.wait.armedInFrame = promise.scheduler->Frame();
        if (promise.wait.kind == Wait::Kind::Seconds) promise.wait.resumeAt += promise.scheduler->Now();
    }
}

std::coroutine_handle<> Routine::promise_type::ChildAwaiter::await_suspend(Handle self) noexcept {
    parent = self;
    auto& childPromise = child.handle_.promise();
    childPromise.scheduler = self.promise().scheduler;
    childPromise.continuation = self;
    self.promise().child = child.handle_;
    // Run the child now, in the parent's place, up to its first wait.
    return child.handle_;
}

void Routine::promise_type::ChildAwaiter::await_resume() {
    if (parent) parent.promise().child = {};
    if (child.handle_ && child.handle_.promise().error) {
        std::rethrow_exception(child.handle_.promise().error);
    }
}

// --- RoutineScheduler ---

RoutineScheduler::~RoutineScheduler() {
    // Destroying a routine's frame may run code that touches the scheduler: take them out first.
    auto entries = std::move(entries_);
    entries_.clear();
    entries.clear();
}

double RoutineScheduler::Now() const { return clock_.Time(); }

std::int64_t RoutineScheduler::Frame() const { return clock_.FrameCount(); }

RoutineHandle RoutineScheduler::Start(const void* owner, Routine routine) {
    if (!routine.Valid() || routine.Done()) return {};
    auto entry = std::make_unique<Entry>(Entry{nextId_++, owner, std::move(routine)});
    Entry& ref = *entry;
    entries_.push_back(std::move(entry));
    ref.routine.handle_.promise().scheduler = this;
    Resume(ref, ref.routine.handle_);
    return RoutineHandle(ref.id);
}

RoutineScheduler::Entry* RoutineScheduler::FindEntry(std::uint64_t id) const {
    for (const auto& entry : entries_) {
        if (entry->id == id) return entry.get();
    }
    return nullptr;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    Entry* entry = FindEntry(handle.id_);
    if (entry == nullptr || entry->stopped) return;
    entry->stopped = true;
    // A routine that stops itself is released once it has suspended (see Resume).
    if (!entry->resuming) Routine released = std::move(entry->routine);
}

void RoutineScheduler::StopAllOwnedBy(const void* owner) {
    std::vector<std::uint64_t> ids;
    for (const auto& entry : entries_) {
        if (entry->owner == owner && !entry->stopped) ids.push_back(entry->id);
    }
    for (auto id : ids) Stop(RoutineHandle(id));
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    const Entry* entry = FindEntry(handle.id_);
    return entry != nullptr && !entry->stopped;
}

std::size_t RoutineScheduler::RunningCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->stopped; }));
}

bool RoutineScheduler::IsReady(const Routine::Wait& wait) const {
    using Kind = Routine::Wait::Kind;
    if (wait.kind == Kind::None) return true;
    if (clock_.FrameCount() <= wait.armedInFrame) return false;
    switch (wait.kind) {
        case Kind::NextFrame:
            return true;
        case Kind::Seconds:
            // Frame times add up with rounding and waits are often given as floats: a
            // microsecond early counts as on time.
            return clock_.Time() + 1e-6 >= wait.resumeAt;
        case Kind::Until:
            return !wait.condition || wait.condition();
        case Kind::None:
            break;
    }
    return true;
}

void RoutineScheduler::Resume(Entry& entry, Routine::Handle leaf) {
    leaf.promise().wait = {};
    entry.resuming = true;
    leaf.resume();
    entry.resuming = false;
    auto top = entry.routine.handle_;
    if (top.done()) {
        if (auto error = top.promise().error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                log_.Error(std::string("routine failed: ") + e.what());
            } catch (...) {
                log_.Error("routine failed with an unknown error");
            }
        }
        entry.stopped = true;
    }
    if (entry.stopped) Routine released = std::move(entry.routine);
}

void RoutineScheduler::Step() {
    // Routines started during the step are appended and wait for a later frame by themselves;
    // walk by index because the list may grow while it is walked.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry* entry = entries_[i].get();
        if (entry->stopped) continue;
        auto leaf = entry->routine.handle_;
        while (leaf.promise().child) leaf = leaf.promise().child;
        if (!IsReady(leaf.promise().wait)) continue;
        Resume(*entry, leaf);
    }
    ReleaseStopped();
}

void RoutineScheduler::ReleaseStopped() {
    std::vector<std::unique_ptr<Entry>> released;
    auto keep = std::stable_partition(entries_.begin(), entries_.end(), [](const auto& e) { return !e->stopped; });
    std::move(keep, entries_.end(), std::back_inserter(released));
    entries_.erase(keep, entries_.end());
    // `released` goes out of scope here, after the list is consistent again.
}

}  // namespace engine
