#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

/// A few threads of the process for work that may run beside the main thread (models read ahead),
/// taken in the order it was handed in. Started once, at the first Shared(): a thread cannot start
/// while another thread loads a shared library (the loader's lock holds it back for as long), so a
/// program that loads one on a thread of its own at its start asks for the pool before that.
class WorkerPool {
public:
    static constexpr std::size_t kThreads = 4;

    /// The process's pool, its threads started by the first call.
    static WorkerPool& Shared();

    /// Runs `job` on one of the threads; on the caller's thread, at once, when none could start.
    /// A job must not throw.
    void Post(std::function<void()> job);

    /// Runs what is still queued, then ends the threads.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

private:
    WorkerPool();
    void Work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace engine
