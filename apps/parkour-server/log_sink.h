#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace parkour_server {

/// Log lines to a file descriptor, written by a thread of their own: a request's thread only
/// appends its line to a buffer, and lines that come while a write is under way go out together
/// in the next one. A line goes out at once when nothing else is being written.
class LogSink {
public:
    explicit LogSink(int fd);
    /// Writes what is left, then ends the writer.
    ~LogSink();
    LogSink(const LogSink&) = delete;
    LogSink& operator=(const LogSink&) = delete;

    /// Any thread: `line` and a newline.
    void Line(const std::string& line);

private:
    void Write();

    int fd_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string pending_;
    bool stopping_ = false;
    std::thread writer_;
};

}  // namespace parkour_server
