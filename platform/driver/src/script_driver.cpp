/*
 * Reads a script line by line, splits each into a command, looks its name up in a table of
 * handlers and runs it, writing results as JSON lines. Handlers reject bad input by throwing
 * ScriptError, which Run turns into an error line and a failing status. Built-in commands advance
 * the engine through RunFrame. RequestExit only sets a flag; the frame loops and the read loop
 * test it, so a quit cuts a long `wait` short and stops further reading.
 */
#include "driver/script_driver.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <istream>
#include <ostream>

#include "engine/engine.h"

namespace driver {

using nlohmann::json;

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsSpace(text[begin])) ++begin;
    while (end > begin && IsSpace(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

}  // namespace

const std::string& CommandLine::Arg(std::size_t index, std::string_view what) const {
    if (index >= args.size()) throw ScriptError(name + ": missing " + std::string(what));
    return args[index];
}

// Skips words in the raw text rather than joining `args`, so spacing inside the remainder
// survives: with `A  b  c` as the rest, a count of 1 gives `b  c`. Skipping more words than there
// are gives an empty string.
std::string CommandLine::RestAfter(std::size_t count) const {
    std::string_view text = rest;
    for (std::size_t i = 0; i < count; ++i) {
        while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
        while (!text.empty() && !IsSpace(text.front())) text.remove_prefix(1);
    }
    return Trim(text);
}

void CommandLine::ExpectAtMost(std::size_t count) const {
    if (args.size() > count) throw ScriptError(name + ": unexpected argument '" + args[count] + "'");
}

int ParseInt(const std::string& text, std::string_view what) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The text must be consumed whole: `12` passes, while `12x`, `+12`, an empty string and a
    // number beyond the range of int throw.
    if (error != std::errc() || end != text.data() + text.size()) {
        throw ScriptError(std::string(what) + " must be a whole number, not '" + text + "'");
    }
    return value;
}

double ParseNumber(const std::string& text, std::string_view what) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts `inf` and `nan`, so those are turned away separately; a `nan` time would
    // otherwise slip past the callers' checks for negative values.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        throw ScriptError(std::string(what) + " must be a number, not '" + text + "'");
    }
    return value;
}

std::optional<CommandLine> ParseCommandLine(std::string_view line, int number) {
    // Cut the comment first.
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && (i == 0 || IsSpace(line[i - 1]))) {
            line = line.substr(0, i);
            break;
        }
    }
    CommandLine command;
    command.number = number;
    std::size_t i = 0;
    auto nextWord = [&]() {
        while (i < line.size() && IsSpace(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !IsSpace(line[i])) ++i;
        return std::string(line.substr(start, i - start));
    };
    command.name = nextWord();
    if (command.name.empty()) return std::nullopt;
    // Taken while `i` stands just after the name, because the loop below moves it to the end of
    // the line.
    command.rest = Trim(line.substr(i));
    for (std::string word = nextWord(); !word.empty(); word = nextWord()) command.args.push_back(word);
    return command;
}

ScriptDriver::ScriptDriver(engine::Engine& engine, std::ostream& out) : engine_(engine), out_(out) {
    AddBuiltins();
}

ScriptDriver::~ScriptDriver() {
    // The sink captures `this`, so it must not outlast the driver; 0 means that none was added.
    if (logSink_ != 0) engine_.GetLog().RemoveSink(logSink_);
}

void ScriptDriver::AddCommand(const std::string& name, Handler handler) { commands_[name] = std::move(handler); }

void ScriptDriver::AddDumpKey(const std::string& key, DumpSource source) {
    // Wrapped to fit the common signature, which drops the argument; the flag below lets `dump`
    // refuse one instead of ignoring it.
    dumpKeys_[key] = [source = std::move(source)](const std::string&) { return source(); };
    dumpKeyTakesArgument_[key] = false;
}

void ScriptDriver::AddDumpKey(const std::string& key, ArgumentDumpSource source) {
    dumpKeys_[key] = std::move(source);
    dumpKeyTakesArgument_[key] = true;
}

void ScriptDriver::RunFrames(int count) {
    for (int i = 0; i < count && !exitRequested_; ++i) RunFrame();
}

void ScriptDriver::RunFrame() {
    if (!frameRunner_) {
        engine_.RunFrame();
    } else if (!frameRunner_()) {
        // Keeps the status already given when the frame itself requested the exit; a runner that
        // stops without such a request ends the script with 0.
        RequestExit(exitRequested_ ? exitStatus_ : 0);
    }
}

void ScriptDriver::Emit(const nlohmann::ordered_json& line) {
    // Replace invalid UTF-8 rather than throw: a log line may carry any bytes.
    out_ << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

void ScriptDriver::EmitState(const std::string& key, const nlohmann::ordered_json& value) {
    Emit({{"kind", "state"}, {"key", key}, {"value", value}});
}

void ScriptDriver::CaptureLog() {
    if (logSink_ != 0) return;
    logSink_ = engine_.GetLog().AddSink([this](engine::LogLevel level, std::string_view text) {
        Emit({{"kind", "log"},
              {"level", engine::LogLevelName(level)},
              {"text", text},
              {"frame", engine_.GetClock().FrameCount()}});
    });
}

// A later request replaces the status of an earlier one. The flag is not cleared again, so another
// Run would return at once without reading a line.
void ScriptDriver::RequestExit(int status) {
    exitRequested_ = true;
    exitStatus_ = status;
}

void ScriptDriver::AddBuiltins() {
    AddCommand("step", [this](const CommandLine& c) {
        c.ExpectAtMost(1);
        const int frames = c.args.empty() ? 1 : ParseInt(c.args[0], "the number of frames");
        if (frames < 0) throw ScriptError("step: the number of frames cannot be negative");
        RunFrames(frames);
    });
    AddCommand("wait", [this](const CommandLine& c) {
        c.ExpectAtMost(1);
        const double seconds = ParseNumber(c.Arg(0, "SECONDS"), "the time to wait");
        if (seconds < 0) throw ScriptError("wait: the time cannot be negative");
        // Reckoned from the clock before the first frame: if each frame adds 0.25 seconds, `wait
        // 1` runs four frames, and `wait 0` runs none.
        const double until = engine_.GetClock().UnscaledTime() + seconds;
        // Frame times add up with rounding: a millionth of a frame short counts as arrived.
        while (engine_.GetClock().UnscaledTime() + 1e-9 < until && !exitRequested_) RunFrame();
    });
    AddCommand("echo", [this](const CommandLine& c) { Emit({{"kind", "echo"}, {"text", c.rest}}); });
    AddCommand("dump", [this](const CommandLine& c) {
        c.ExpectAtMost(2);
        const std::string& key = c.Arg(0, "KEY");
        auto source = dumpKeys_.find(key);
        if (source == dumpKeys_.end()) {
            std::string known;
            for (const auto& [name, _] : dumpKeys_) known += (known.empty() ? "" : ", ") + name;
            throw ScriptError("dump: unknown key '" + key + "' (known: " + known + ")");
        }
        if (c.args.size() > 1 && !dumpKeyTakesArgument_[key]) throw ScriptError("dump " + key + " takes no argument");
        EmitState(key, source->second(c.args.size() > 1 ? c.args[1] : std::string()));
    });
    AddDumpKey("frame", [this] {
        return json{{"frame", engine_.GetClock().FrameCount()}, {"time", engine_.GetClock().Time()}};
    });
}

// Ends at the end of input, at the first script error or once an exit is requested; exceptions
// other than ScriptError pass through to the caller. A script error gives 2 even if the same
// command had requested an exit with another status.
int ScriptDriver::Run(std::istream& in) {
    std::string line;
    int number = 0;
    while (!exitRequested_ && std::getline(in, line)) {
        // Counted before parsing, so blank and comment lines keep the number in step with the
        // script.
        ++number;
        try {
            auto command = ParseCommandLine(line, number);
            if (!command) continue;
            auto handler = commands_.find(command->name);
            if (handler == commands_.end()) throw ScriptError("unknown command '" + command->name + "'");
            handler->second(*command);
        } catch (const ScriptError& e) {
            Emit({{"kind", "error"}, {"text", "line " + std::to_string(number) + ": " + e.what()}});
            out_.flush();
            return 2;
        }
        out_.flush();
    }
    out_.flush();
    return exitRequested_ ? exitStatus_ : 0;
}

// The file stream lives only as long as the call to `run`, which must finish reading before it
// returns.
int WithScript(ScriptDriver& driver, const std::string& path, const std::function<int(std::istream&)>& run) {
    if (path == "-") return run(std::cin);
    std::ifstream script(path);
    if (!script) {
        driver.Emit({{"kind", "error"}, {"text", "cannot open the script " + path}});
        return 2;
    }
    return run(script);
}

}  // namespace driver
