/*
 * Runs queued jobs on a fixed set of threads, each bound to one store. Post and Stop change the
 * shared queue and flag under one mutex, then wake Work, which sleeps until either gives it
 * something to do.
 */
#include "store_workers.h"

namespace parkour_server {

StoreWorkers::StoreWorkers(std::vector<std::unique_ptr<CodeStore>> stores) : stores_(std::move(stores)) {
    for (auto& store : stores_) threads_.emplace_back([this, &store] { Work(*store); });
}

StoreWorkers::~StoreWorkers() { Stop(); }

void StoreWorkers::Post(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void StoreWorkers::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_) {
        if (thread.joinable()) thread.join();
    }
}

void StoreWorkers::Work(CodeStore& store) {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            // Stopping alone ends nothing: a thread leaves only once the queue is empty, so jobs
            // already posted still run.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job(store);
    }
}

}  // namespace parkour_server
