#include "engine/log.h"

#include <algorithm>
#include <iostream>

namespace engine {

std::string_view LogLevelName(LogLevel level) { return level == LogLevel::Info ? "info" : "error"; }

void Log::Write(LogLevel level, std::string_view text) {
    // A sink may add or remove sinks while it writes: walk a copy.
    const auto sinks = sinks_;
    for (const auto& entry : sinks) entry.sink(level, text);
}

int Log::AddSink(Sink sink) {
    sinks_.push_back({nextId_, std::move(sink)});
    return nextId_++;
}

void Log::RemoveSink(int id) {
    std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; });
}

void Log::ClearSinks() { sinks_.clear(); }

Log::Sink Log::StandardErrorSink() {
    return [](LogLevel level, std::string_view text) {
        std::cerr << '[' << LogLevelName(level) << "] " << text << '\n';
    };
}

}  // namespace engine
