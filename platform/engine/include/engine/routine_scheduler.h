#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/routine.h"

namespace engine {

class Clock;
class Log;

/// Identifies one started routine; stays safe to use after the routine has ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool Valid() const { return id_ != 0; }
    bool operator==(const RoutineHandle&) const = default;

private:
    friend class RoutineScheduler;
    explicit RoutineHandle(std::uint64_t id) : id_(id) {}
    std::uint64_t id_ = 0;
};

/// Runs routines on behalf of their owners (components). The engine steps it once per frame,
/// after the per-frame hooks; each routine whose wait is over is resumed once.
///
/// Routines may start and stop routines (themselves included) while they run: a routine
/// started during a step runs its first part at once and is next resumed in a later frame, and
/// a routine stopped while it runs is destroyed as soon as it suspends.
class RoutineScheduler {
public:
    RoutineScheduler(const Clock& clock, Log& log) : clock_(clock), log_(log) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Runs the routine up to its first wait and keeps it if it has not ended. `owner` is the
    /// key StopAllOwnedBy matches; the scheduler never dereferences it.
    RoutineHandle Start(const void* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAllOwnedBy(const void* owner);
    bool IsRunning(RoutineHandle handle) const;
    std::size_t RunningCount() const;

    void Step();

    double Now() const;
    std::int64_t Frame() const;

private:
    struct Entry {
        std::uint64_t id;
        const void* owner;
        Routine routine;
        bool resuming = false;
        bool stopped = false;
    };

    Entry* FindEntry(std::uint64_t id) const;
    bool IsReady(const Routine::Wait& wait) const;
    /// Resumes the innermost frame; afterwards marks the entry stopped if it ended or failed.
    void Resume(Entry& entry, Routine::Handle leaf);
    void ReleaseStopped();

    const Clock& clock_;
    Log& log_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 1;
};

}  // namespace engine
