#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "code_store.h"

namespace parkour_server {

/// Threads that run database work off the network threads, one database connection each, so
/// that a draw waiting for its commit never holds up a reply that needs no database.
class StoreWorkers {
public:
    using Job = std::function<void(CodeStore&)>;

    explicit StoreWorkers(std::vector<std::unique_ptr<CodeStore>> stores);
    ~StoreWorkers();
    StoreWorkers(const StoreWorkers&) = delete;
    StoreWorkers& operator=(const StoreWorkers&) = delete;

    /// Any thread: runs `job` on the next free connection.
    void Post(Job job);
    /// Runs what is queued, then ends the threads.
    void Stop();

private:
    void Work(CodeStore& store);

    std::vector<std::unique_ptr<CodeStore>> stores_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace parkour_server
