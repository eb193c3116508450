// Driver scripts: every line split as the driver splits it, then the whole script run by a
// driver with its built-in commands on a fresh context.
#include <sstream>

#include "driver/script_driver.h"
#include "engine/engine.h"
#include "fuzz_context.h"

namespace {

/// Scripts that only ask for a long run (thousands of frames) are valid and merely slow.
bool AsksForALongRun(const driver::CommandLine& line) {
    if (line.name != "step" && line.name != "wait") return false;
    if (line.args.empty()) return false;
    try {
        return std::stod(line.args[0]) > 600;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string script = fuzzing::Text(data, size);
    std::istringstream lines(script);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        try {
            if (auto command = driver::ParseCommandLine(line, number); command && AsksForALongRun(*command)) return 0;
        } catch (const driver::ScriptError&) {
        }
    }
    engine::AppContext context(fuzzing::QuietConfig());
    std::ostringstream out;
    {
        driver::ScriptDriver driver(context.GetEngine(), out);
        driver.CaptureLog();
        std::istringstream in(script);
        driver.Run(in);
    }
    context.GetEngine().Shutdown();
    return 0;
}
