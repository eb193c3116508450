#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"
#include "log_lines.h"
#include "temp_dir.h"

namespace e2e_testing {

/// What an "error" line from the game does: fail the test, or stay among the output for the test
/// to look at (where a test sends faulty commands on purpose).
enum class ErrorLines { Fail, Keep };

/// The headless game driven line by line with a fixed seed and date: each Do sends commands and
/// returns their output up to an echo marker, so a test can look and decide. An error line of
/// the game's log fails the test unless it is one of the game's traces or the test expects it
/// (ExpectLogError); it stays among the output either way.
class GameSession {
  public:
    using json = nlohmann::json;

    /// `script` "-" takes the commands from Do; a script file runs on its own. `extraFlags` follow
    /// the shared ones.
    GameSession(const testing_support::TempDir& data, const std::string& server,
                ErrorLines errors = ErrorLines::Fail, const std::string& script = "-",
                const std::vector<std::string>& extraFlags = {})
        : process_(Argv(data, server, script, extraFlags)), errorsFail_(errors == ErrorLines::Fail) {}

    /// The lines `commands` printed, parsed; the marker's echo itself is left out.
    std::vector<json> Do(const std::string& commands) {
        const std::string marker = "done-" + std::to_string(++marks_);
        process_.Write(commands + "\necho " + marker + "\n");
        std::vector<json> lines;
        while (auto line = process_.ReadLine()) {
            json parsed = json::parse(*line);
            if (parsed["kind"] == "echo" && parsed["text"] == marker) return lines;
            if (errorsFail_ && parsed["kind"] == "error") ADD_FAILURE() << *line;
            for (const auto& text : UnexpectedLogErrors({parsed}, expectedErrors_)) {
                ADD_FAILURE() << "unexpected error line: " << text;
            }
            lines.push_back(std::move(parsed));
        }
        ADD_FAILURE() << "no output after: " << commands;
        return lines;
    }

    /// Log error lines containing every one of `parts` may come from now on.
    void ExpectLogError(std::vector<std::string> parts) { expectedErrors_.push_back(std::move(parts)); }

    /// The value `dump key` printed, or null.
    json State(const std::string& key) {
        for (auto& line : Do("dump " + key)) {
            if (line["kind"] == "state") return line["value"];
        }
        return nullptr;
    }
    /// The fact a ui command ("text PATH", "page PATH", "visible PATH") printed, "error: ..." when
    /// the command was refused, or null.
    json Ui(const std::string& command) {
        for (auto& line : Do(command)) {
            if (line["kind"] == "ui") {
                for (const char* fact : {"text", "page", "visible"}) {
                    if (line.contains(fact)) return line[fact];
                }
            }
            if (line["kind"] == "error") return "error: " + line["text"].get<std::string>();
        }
        return nullptr;
    }
    /// A label's text, "<none>" when there is none, so a mismatch reads as one.
    std::string Text(const std::string& path) {
        const json text = Ui("text " + path);
        return text.is_string() ? text.get<std::string>() : "<none>";
    }
    /// A controller's page, -1 when there is none.
    int Page(const std::string& path) {
        const json page = Ui("page " + path);
        return page.is_number() ? page.get<int>() : -1;
    }
    /// Whether a view of that class is open and visible.
    bool Shown(const std::string& viewClass) {
        const json views = State("views");  // held: the loop must not walk a destroyed temporary
        for (const auto& view : views["views"]) {
            if (view["class"] == viewClass) return view["visible"].get<bool>();
        }
        return false;
    }

    /// From a later start (consent given before) to the main screen.
    void ToMainScreen() { Do("step\nwait 1.1\nhost onLoginSucess\nstep 2"); }

    /// Ends the input and returns every line still to come, parsed.
    std::vector<json> All() {
        process_.CloseInput();
        std::vector<json> lines;
        for (const auto& line : process_.ReadAll()) lines.push_back(json::parse(line));
        return lines;
    }
    /// Ends the input, drops the rest of the output and returns the exit status.
    int Quit() {
        process_.CloseInput();
        process_.ReadAll();
        return process_.Wait();
    }
    int Wait() { return process_.Wait(); }

    /// The host methods called among `lines`, in order.
    static std::vector<std::string> HostCalls(const std::vector<json>& lines) {
        std::vector<std::string> out;
        for (const auto& line : lines) {
            if (line["kind"] == "host") out.push_back(line["method"].get<std::string>());
        }
        return out;
    }
    /// The host calls among `lines` as "Method arg...".
    static std::vector<std::string> HostCallsWithArgs(const std::vector<json>& lines) {
        std::vector<std::string> out;
        for (const auto& line : lines) {
            if (line["kind"] != "host") continue;
            std::string text = line["method"];
            for (const auto& arg : line["args"]) {
                text += ' ';
                text += arg.get<std::string>();
            }
            out.push_back(text);
        }
        return out;
    }

  private:
    static std::vector<std::string> Argv(const testing_support::TempDir& data, const std::string& server,
                                         const std::string& script,
                                         const std::vector<std::string>& extraFlags) {
        std::vector<std::string> argv{PARKOUR_EXE, "--headless", "--seed",     "1",
                                      "--today",   "20260305",   "--data-dir", data.Path().string(),
                                      "--server",  server};
        argv.insert(argv.end(), extraFlags.begin(), extraFlags.end());
        argv.push_back("--script");
        argv.push_back(script);
        return argv;
    }

    testing_support::ChildProcess process_;
    std::vector<std::vector<std::string>> expectedErrors_;
    bool errorsFail_;
    int marks_ = 0;
};

}  // namespace e2e_testing
