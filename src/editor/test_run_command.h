#pragma once

#include <nlohmann/json_fwd.hpp>

namespace engine {
class AppContext;
}
namespace driver {
class ScriptDriver;
}

namespace parkour {

struct TestRunResult;

/// {factor, survived, row, col, hazard, distance, coins}: rows and columns from 0, as in `map`;
/// row, col and hazard are null when the runner got through.
nlohmann::ordered_json TestRunToJson(const TestRunResult& result);

/// `test-run [SPEEDFACTOR]` (1.0 to 2.0, default 1.0): plays the editor's layout as a run and
/// runs frames until the editor stands again. The result comes as the editor's own output line.
void AddTestRunCommand(driver::ScriptDriver& driver, engine::AppContext& context);

}  // namespace parkour
