#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace parkour_server {

/// The configuration list file, read once and again whenever it changes (written in place,
/// replaced by a rename, removed), never per request: its folder is watched with inotify.
class ConfigList {
public:
    using LogLine = std::function<void(const std::string&)>;

    /// Turns the list, serialized, into the whole reply body.
    using Render = std::function<std::string(const std::string& enity)>;

    /// The reply for the list; empty with `error` set when the file could not be read.
    struct Snapshot {
        std::string reply;
        std::string error;
    };

    ConfigList(boost::asio::io_context& io, std::filesystem::path file, Render render, LogLine log);
    ~ConfigList();

    /// Reads the file; false with `error` set when it is not a configuration list.
    bool Load(std::string& error);
    /// Starts watching; a change is read again on the io_context.
    bool Watch(std::string& error);
    /// Any thread.
    void StopWatching();

    /// Any thread, without a lock once the thread has seen the latest list; valid until the
    /// same thread calls again.
    const Snapshot& Current() const;

    /// An array of {id, config_name, config_status}: the list, or false with `error` set.
    static bool Parse(const std::string& text, const std::string& name, std::string& enity, std::string& error);

private:
    void WaitForChange();

    std::filesystem::path file_;
    Render render_;
    LogLine log_;
    boost::asio::posix::stream_descriptor watch_;
    std::array<char, 4096> events_{};
    mutable std::mutex mutex_;
    std::shared_ptr<const Snapshot> current_;
    /// Counts the lists read, so that a thread knows when its view is stale.
    std::atomic<std::uint64_t> version_{1};
};

}  // namespace parkour_server
