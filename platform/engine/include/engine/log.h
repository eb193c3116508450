#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

std::string_view LogLevelName(LogLevel level);

/// At most this many bytes of outside text go into one log line.
inline constexpr std::size_t kMaxQuotedBytes = 200;

/// Outside text (a file's content, a server's reply, a URL) as a log line quotes it: cut after
/// kMaxQuotedBytes (never inside a UTF-8 character) and marked "..." when cut, with control
/// characters shown as '?' so that it cannot forge lines of its own.
std::string Quoted(std::string_view text);

/// The engine's log. Every line goes to each sink in the order the sinks were added; with no
/// sink at all a line is dropped. Main thread only.
class Log {
public:
    using Sink = std::function<void(LogLevel level, std::string_view text)>;

    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, std::string_view text);

    /// Returns an id for RemoveSink.
    int AddSink(Sink sink);
    void RemoveSink(int id);
    void ClearSinks();

    /// A sink that writes "[info] text" lines to standard error.
    static Sink StandardErrorSink();

private:
    struct Entry {
        int id;
        Sink sink;
    };
    std::vector<Entry> sinks_;
    int nextId_ = 1;
};

}  // namespace engine
