#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app_context.h"

namespace testing_support {

/// Every log line of a test, for assertions on what was reported.
struct LogRecorder {
    struct Line {
        engine::LogLevel level;
        std::string text;
    };
    std::vector<Line> lines;

    void Attach(engine::Log& log) {
        log.AddSink([this](engine::LogLevel level, std::string_view text) { lines.push_back({level, std::string(text)}); });
    }
    /// True when some error line contains every one of `parts`.
    bool HasError(std::initializer_list<std::string_view> parts) const {
        for (const auto& line : lines) {
            if (line.level != engine::LogLevel::Error) continue;
            bool all = true;
            for (auto part : parts) all = all && line.text.find(part) != std::string::npos;
            if (all) return true;
        }
        return false;
    }
    std::size_t ErrorCount() const {
        std::size_t n = 0;
        for (const auto& line : lines) n += line.level == engine::LogLevel::Error;
        return n;
    }
};

inline engine::EngineConfig TestConfig() {
    engine::EngineConfig config;
    config.frameTime = 1.0 / 60.0;
    config.seed = 7;
    config.addDefaultResourceRoot = false;
    return config;
}

/// A fresh application context per test, with headless fixed frames and no asset roots.
class EngineTest : public ::testing::Test {
public:  // coroutine helpers reach the fixture through a pointer
    explicit EngineTest(engine::EngineConfig config = TestConfig()) : context_(std::move(config)) {
        log.Attach(engine().GetLog());
    }

    engine::Engine& engine() { return context_.GetEngine(); }
    engine::AppContext& context() { return context_; }

    // Hooks that run while the scene is torn down may still reach members of the derived fixture.
    void TearDown() override { engine().Shutdown(); }

    LogRecorder log;  // outlives the context, which logs while it shuts down
    engine::AppContext context_;
};

}  // namespace testing_support
