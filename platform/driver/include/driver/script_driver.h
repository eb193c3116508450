#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
}

namespace driver {

/// A script line that cannot be carried out; the driver prints it and ends with status 2.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One command line of a script: the command name, its arguments split on white space, and
/// the raw text after the name (for commands whose last argument may hold spaces).
struct CommandLine {
    int number = 0;
    std::string name;
    std::vector<std::string> args;
    std::string rest;

    /// The argument at `index`; a ScriptError naming `what` when it is missing.
    const std::string& Arg(std::size_t index, std::string_view what) const;
    /// The text after the first `count` arguments, trimmed.
    std::string RestAfter(std::size_t count) const;
    void ExpectAtMost(std::size_t count) const;
};

int ParseInt(const std::string& text, std::string_view what);
double ParseNumber(const std::string& text, std::string_view what);

/// Splits a script line into a command; nothing for a blank or comment line. A "#" starts a
/// comment at the start of a line or after white space ("#2" inside a path is not one).
std::optional<CommandLine> ParseCommandLine(std::string_view line, int number);

/// The headless driver: reads commands one per line, runs them against the engine, and prints
/// one JSON object per line. Output is flushed after every command, so a test can drive the
/// game interactively through a pipe.
class ScriptDriver {
public:
    using Handler = std::function<void(const CommandLine&)>;
    /// Values keep the order of their members as built (a record in its own field order).
    using DumpSource = std::function<nlohmann::ordered_json()>;

    ScriptDriver(engine::Engine& engine, std::ostream& out);
    ~ScriptDriver();
    ScriptDriver(const ScriptDriver&) = delete;
    ScriptDriver& operator=(const ScriptDriver&) = delete;

    /// A handler throws ScriptError for arguments it cannot use.
    void AddCommand(const std::string& name, Handler handler);
    void AddDumpKey(const std::string& key, DumpSource source);
    /// A key that takes one optional argument after it ("dump ui MainView"); empty when left out.
    using ArgumentDumpSource = std::function<nlohmann::ordered_json(const std::string& argument)>;
    void AddDumpKey(const std::string& key, ArgumentDumpSource source);

    /// Runs every line of `in`; 0 at its end, 2 after a script error.
    int Run(std::istream& in);

    /// Prints one output line.
    void Emit(const nlohmann::ordered_json& line);
    /// Prints {"kind":"state","key":KEY,"value":...}.
    void EmitState(const std::string& key, const nlohmann::ordered_json& value);

    /// Sends every log line to the output as {"kind":"log",...}.
    void CaptureLog();

    /// Ends the script after the current command, with `status` (a quit from the game itself).
    void RequestExit(int status = 0);

    engine::Engine& GetEngine() { return engine_; }
    /// Runs `count` frames, fewer when the game asks to quit meanwhile; for commands that
    /// act over several frames.
    void RunFrames(int count);
    /// One frame for a command: the engine's frame, or the runner's when one is set. A window
    /// sets one so that the frames are drawn and shown; a runner returning false (the window
    /// closed, the program quit) ends the script.
    void RunFrame();
    void SetFrameRunner(std::function<bool()> runner) { frameRunner_ = std::move(runner); }
    bool ExitRequested() const { return exitRequested_; }

private:
    void AddBuiltins();

    engine::Engine& engine_;
    std::ostream& out_;
    std::map<std::string, Handler, std::less<>> commands_;
    std::map<std::string, ArgumentDumpSource, std::less<>> dumpKeys_;
    std::map<std::string, bool, std::less<>> dumpKeyTakesArgument_;
    int logSink_ = 0;
    bool exitRequested_ = false;
    int exitStatus_ = 0;
    std::function<bool()> frameRunner_;
};

/// Runs `run` on the script at `path` ("-" reads standard input). A script that cannot be
/// opened is an error line, and exit status 2 without running anything.
int WithScript(ScriptDriver& driver, const std::string& path, const std::function<int(std::istream&)>& run);

}  // namespace driver
