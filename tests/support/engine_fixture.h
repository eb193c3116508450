#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app_context.h"
#include "game_traces.h"

namespace testing_support {

/// Every log line of a test, for assertions on what was reported.
///
/// An error line is a fault unless the test expects it: a test says so by asserting it
/// (HasError) or by declaring it (ExpectError, AllowError). CheckHeard fails the test on every
/// other error line; the engine fixture calls it when the test ends.
struct LogRecorder {
    using Parts = std::vector<std::string>;
    struct Line {
        engine::LogLevel level;
        std::string text;
        bool heard = false;  // an error line the test expects
    };
    std::vector<Line> lines;

    void Attach(engine::Log& log) {
        log.AddSink([this](engine::LogLevel level, std::string_view text) {
            lines.push_back({level, std::string(text), level == engine::LogLevel::Error && Declared(text)});
        });
    }
    /// True when some error line contains every one of `parts`; such lines count as expected.
    bool HasError(std::initializer_list<std::string_view> parts) { return HasError(std::vector(parts)); }
    bool HasError(const std::vector<std::string_view>& parts) {
        bool found = false;
        for (auto& line : lines) {
            if (line.level != engine::LogLevel::Error || !Contains(line.text, parts)) continue;
            line.heard = true;
            found = true;
        }
        return found;
    }
    std::size_t ErrorCount() const {
        std::size_t n = 0;
        for (const auto& line : lines) n += line.level == engine::LogLevel::Error;
        return n;
    }

    /// Error lines containing every one of `parts` are expected from now on, and at least one
    /// must come before the test ends.
    void ExpectError(std::initializer_list<std::string_view> parts) { Declare(parts, true); }
    /// Error lines containing every one of `parts` may come (a race the test does not decide,
    /// such as which of two failures a request meets first); none need come.
    void AllowError(std::initializer_list<std::string_view> parts) { Declare(parts, false); }

    /// Error lines for which `allowed` holds may come (a fixture's known gaps, the game's traces).
    void AllowErrorIf(std::function<bool(std::string_view)> allowed) {
        for (auto& line : lines) line.heard = line.heard || (line.level == engine::LogLevel::Error && allowed(line.text));
        allowedIf_.push_back(std::move(allowed));
    }

    /// Fails the test on each error line it did not expect, and on each ExpectError that no line
    /// met.
    void CheckHeard() const {
        for (const auto& line : lines) {
            if (line.level == engine::LogLevel::Error && !line.heard) ADD_FAILURE() << "unexpected error line: " << line.text;
        }
        for (const auto& declared : declared_) {
            if (declared.required && !declared.met) ADD_FAILURE() << "expected error line never came: " << Joined(declared.parts);
        }
    }
    /// Checks the lines so far (as CheckHeard), then forgets them; declarations stay.
    void Clear() {
        CheckHeard();
        lines.clear();
    }

private:
    struct Declaration {
        Parts parts;
        bool required;
        bool met = false;
    };

    static bool Contains(std::string_view text, const auto& parts) {
        for (const auto& part : parts) {
            if (text.find(part) == std::string_view::npos) return false;
        }
        return true;
    }
    static std::string Joined(const Parts& parts) {
        std::string out;
        for (const auto& part : parts) out += (out.empty() ? "\"" : " ... \"") + part + "\"";
        return out;
    }
    void Declare(std::initializer_list<std::string_view> parts, bool required) {
        Declaration declaration{Parts(parts.begin(), parts.end()), required};
        for (auto& line : lines) {
            if (line.level != engine::LogLevel::Error || !Contains(line.text, declaration.parts)) continue;
            line.heard = true;
            declaration.met = true;
        }
        declared_.push_back(std::move(declaration));
    }
    bool Declared(std::string_view text) {
        bool any = false;
        for (const auto& allowed : allowedIf_) any = any || allowed(text);
        for (auto& declaration : declared_) {
            if (!Contains(text, declaration.parts)) continue;
            declaration.met = true;
            any = true;
        }
        return any;
    }

    std::vector<Declaration> declared_;
    std::vector<std::function<bool(std::string_view)>> allowedIf_;
};

inline engine::EngineConfig TestConfig() {
    engine::EngineConfig config;
    config.frameTime = 1.0 / 60.0;
    config.seed = 7;
    config.addDefaultResourceRoot = false;
    return config;
}

/// A fresh application context per test, with headless fixed frames and no asset roots. The
/// test fails on any error line it did not expect (see LogRecorder) other than the game's traces.
class EngineTest : public ::testing::Test {
public:  // coroutine helpers reach the fixture through a pointer
    explicit EngineTest(engine::EngineConfig config = TestConfig()) : context_(std::move(config)) {
        log.AllowErrorIf(IsGameTrace);
        log.Attach(engine().GetLog());
    }

    engine::Engine& engine() { return context_.GetEngine(); }
    engine::AppContext& context() { return context_; }

    // Hooks that run while the scene is torn down may still reach members of the derived fixture.
    void TearDown() override {
        engine().Shutdown();
        log.CheckHeard();
    }

    LogRecorder log;  // outlives the context, which logs while it shuts down
    engine::AppContext context_;
};

}  // namespace testing_support
