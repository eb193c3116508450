#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "engine/component.h"
#include "engine_fixture.h"

namespace net_testing {

/// Somewhere to start routines.
class Runner : public engine::Component {};

/// A fresh context per test with a component to run request routines on.
class NetTest : public testing_support::EngineTest {
public:
    NetTest() { runner = engine().CreateObject("runner")->AddComponent<Runner>(); }

    /// Runs frames until `done` holds; false if it never did. The pause only spares the CPU:
    /// loopback replies need real time to arrive.
    bool RunUntil(const std::function<bool()>& done, int limit = 20000) {
        for (int frame = 0; frame < limit; ++frame) {
            if (done()) return true;
            engine().RunFrame();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return done();
    }
    /// Runs `routine` to its end.
    bool RunToEnd(engine::Routine routine) {
        auto handle = runner->StartRoutine(std::move(routine));
        return RunUntil([&] { return !engine().GetRoutines().IsRunning(handle); });
    }

    /// The info lines, in order.
    std::vector<std::string> InfoLines() const {
        std::vector<std::string> lines;
        for (const auto& line : log.lines) {
            if (line.level == engine::LogLevel::Info) lines.push_back(line.text);
        }
        return lines;
    }

    std::shared_ptr<Runner> runner;
};

}  // namespace net_testing
