/*
 * Gathers lines from any thread in pending_ under mutex_, while Write, on its own thread, swaps
 * the buffer out and writes it with the lock released, so a slow descriptor does not hold up
 * callers.
 */
#include "log_sink.h"

#include <unistd.h>

#include <cerrno>

namespace parkour_server {

// writer_ is declared last, so the members its thread uses exist before it starts.
LogSink::LogSink(int fd) : fd_(fd), writer_([this] { Write(); }) {}

LogSink::~LogSink() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    writer_.join();
}

void LogSink::Line(const std::string& line) {
    bool wasEmpty = false;
    {
        std::lock_guard lock(mutex_);
        wasEmpty = pending_.empty();
        pending_ += line;
        pending_ += '\n';
    }
    // With lines already pending, the writer has been woken or will see them before it waits.
    if (wasEmpty) wake_.notify_one();
}

void LogSink::Write() {
    std::string out;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !pending_.empty(); });
            // Reached with nothing pending only on a stop, so lines left over are written first.
            if (pending_.empty()) return;
            out.swap(pending_);
        }
        std::size_t done = 0;
        // write may take only part of the bytes.
        while (done < out.size()) {
            const ssize_t n = ::write(fd_, out.data() + done, out.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;  // a closed log loses its lines, never the server
            done += static_cast<std::size_t>(n);
        }
        out.clear();
    }
}

}  // namespace parkour_server
