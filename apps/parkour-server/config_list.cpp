/*
 * Keeps a ready-made reply for the configuration list and swaps in a new one when the file
 * changes. Load reads, checks and renders the file into a fresh Snapshot, then publishes it under
 * the mutex and raises the version; Current compares that version with the one its thread last
 * saw. Watch starts a chain of asynchronous reads on the io_context, each of which may call Load
 * and then starts the next, until the descriptor is closed.
 */
#include "config_list.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <boost/asio/post.hpp>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace parkour_server {

// Starts with an empty snapshot, so Current has something to return even before the first Load.
ConfigList::ConfigList(boost::asio::io_context& io, std::filesystem::path file, Render render, LogLine log)
    : file_(std::move(file)), render_(std::move(render)), log_(std::move(log)), watch_(io), current_(std::make_shared<Snapshot>()) {}

ConfigList::~ConfigList() = default;

bool ConfigList::Parse(const std::string& text, const std::string& name, std::string& enity, std::string& error) {
    const auto list = nlohmann::json::parse(text, nullptr, false);
    if (list.is_discarded() || !list.is_array()) {
        error = name + " is not a JSON array";
        return false;
    }
    for (const auto& entry : list) {
        // A missing key yields null, which fails the type test like a wrong type does. The object
        // test must come first, as value() throws on anything else.
        if (!entry.is_object() || !entry.value("id", nlohmann::json()).is_number_integer() ||
            !entry.value("config_name", nlohmann::json()).is_string() ||
            !entry.value("config_status", nlohmann::json()).is_number_integer()) {
            error = name + ": every entry needs an integer id, a string config_name, an integer config_status";
            return false;
        }
    }
    enity = list.dump();
    return true;
}

// `error` must come in empty, since its emptiness at the end is the result. A failed read is
// published too: its snapshot has no reply and replaces the earlier good one.
bool ConfigList::Load(std::string& error) {
    auto next = std::make_shared<Snapshot>();
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        error = "cannot read " + file_.string();
    } else {
        std::stringstream text;
        text << in.rdbuf();
        std::string enity;
        if (Parse(text.str(), file_.string(), enity, error)) next->reply = render_(enity);
    }
    next->error = error;
    // Reading and rendering are done by now, so the lock covers only the swap and the version.
    std::lock_guard lock(mutex_);
    current_ = std::move(next);
    version_.fetch_add(1, std::memory_order_release);
    return error.empty();
}

const ConfigList::Snapshot& ConfigList::Current() const {
    // Each thread keeps the snapshot it saw last; only a new list takes the lock.
    thread_local const ConfigList* owner = nullptr;
    // These are shared by all ConfigList objects used on a thread; `owner` tells whose snapshot
    // `view` holds.
    thread_local std::uint64_t seen = 0;
    thread_local std::shared_ptr<const Snapshot> view;
    const auto version = version_.load(std::memory_order_acquire);
    if (owner != this || seen != version) {
        std::lock_guard lock(mutex_);
        view = current_;
        // Read again under the lock, where Load changes both, so that `seen` belongs to the
        // snapshot just copied.
        seen = version_.load(std::memory_order_relaxed);
        owner = this;
    }
    return *view;
}

bool ConfigList::Watch(std::string& error) {
    // A file being created is read once it is closed (IN_CLOSE_WRITE), never half written.
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The folder is watched, not the file, because a rename puts a different file under the name
    // and a watch on the old one would miss it.
    const auto folder = file_.has_parent_path() ? file_.parent_path() : std::filesystem::path(".");
    if (fd < 0 || inotify_add_watch(fd, folder.c_str(),
                                    IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM) < 0) {
        error = "cannot watch " + folder.string() + ": " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    watch_.assign(fd);
    WaitForChange();
    return true;
}

// The close runs on the descriptor's own executor, not in the calling thread. It cancels the
// pending read, whose handler then gets an error and ends the chain.
void ConfigList::StopWatching() {
    boost::asio::post(watch_.get_executor(), [this] {
        boost::system::error_code ignored;
        watch_.close(ignored);
    });
}

void ConfigList::WaitForChange() {
    watch_.async_read_some(boost::asio::buffer(events_), [this](boost::system::error_code ec, std::size_t n) {
        if (ec) return;
        const std::string name = file_.filename().string();
        bool ours = false;
        // One read can hold several events of varying length. A name padded to 16 bytes after the
        // 16-byte header moves `at` from 0 to 32. However many concern our file, it is loaded
        // once.
        for (std::size_t at = 0; at + sizeof(inotify_event) <= n;) {
            inotify_event event;
            // Copied out because the char buffer promises no alignment for the struct.
            std::memcpy(&event, events_.data() + at, sizeof event);
            const char* eventName = events_.data() + at + sizeof(inotify_event);
            // `len` counts the padding zeros too, so the name is cut at the first zero before
            // comparing.
            if (event.len > 0 && name == std::string(eventName, strnlen(eventName, event.len))) ours = true;
            at += sizeof(inotify_event) + event.len;
        }
        if (ours) {
            std::string error;
            if (Load(error)) {
                log_("configuration list read again from " + file_.string());
            } else {
                log_("configuration list unavailable: " + error);
            }
        }
        WaitForChange();
    });
}

}  // namespace parkour_server
