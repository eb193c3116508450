#include "engine/log.h"

#include <algorithm>
#include <iostream>

namespace engine {

std::string_view LogLevelName(LogLevel level) { return level == LogLevel::Info ? "info" : "error"; }

std::string Quoted(std::string_view text) {
    std::size_t shown = std::min(text.size(), kMaxQuotedBytes);
    if (shown < text.size()) {
        // Back to the start of the character the cut would split (continuation bytes are 10xxxxxx).
        while (shown > 0 && (static_cast<unsigned char>(text[shown]) & 0xC0) == 0x80) --shown;
    }
    std::string out;
    out.reserve(shown + 3);
    for (char c : text.substr(0, shown)) {
        const auto byte = static_cast<unsigned char>(c);
        out += byte < 0x20 || byte == 0x7f ? '?' : c;
    }
    if (shown < text.size()) out += "...";
    return out;
}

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
