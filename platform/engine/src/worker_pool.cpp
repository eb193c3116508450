/*
 * Runs posted jobs on a fixed set of background threads that share one queue, taking them in the
 * order posted. Without any threads, Post runs the job before it returns.
 */
#include "engine/worker_pool.h"

#include <system_error>

namespace engine {

WorkerPool& WorkerPool::Shared() {
    static WorkerPool pool;
    return pool;
}

WorkerPool::WorkerPool() {
    try {
        for (std::size_t i = 0; i < kThreads; ++i) threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
        // Fewer threads, or none: Post runs the work itself.
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Work leaves only once the queue is empty, so jobs already posted still run before the joins
    // finish.
    for (auto& thread : threads_) thread.join();
}

void WorkerPool::Post(std::function<void()> job) {
    if (threads_.empty()) {
        job();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void WorkerPool::Work() {
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, and nothing left to run
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs with the mutex released, so other workers can take jobs and this job may call Post.
        job();
    }
}

}  // namespace engine
