/*
 * Lets a script play the editor's layout and wait for the end, and turns a run's result into JSON.
 * The command checks its argument and the editor's state first, then starts the run through the
 * view and drives frames itself until the view reports that it is over. Each refusal is thrown as
 * a ScriptError.
 */
#include "editor/test_run_command.h"

#include <nlohmann/json.hpp>

#include "driver/script_driver.h"
#include "editor/editer_scene.h"
#include "editor/editer_view.h"
#include "engine/app_context.h"
#include "engine/engine.h"

namespace parkour {

namespace {
// Far longer than a segment takes at the slowest factor; a run still going then is a fault.
constexpr double kLongestRunSeconds = 120;
}  // namespace

nlohmann::ordered_json TestRunToJson(const TestRunResult& result) {
    nlohmann::ordered_json value;
    // Rounded to two decimals as a double, because a float such as 1.6 widens to about 1.60000002
    // and would be printed that way.
    value["factor"] = std::round(static_cast<double>(result.factor) * 100.0) / 100.0;
    value["survived"] = result.survived;
    // A run stopped by the author has not survived either, but its row is still -1, so it gets
    // nulls as well.
    const bool told = !result.survived && result.row >= 0;
    value["row"] = told ? nlohmann::ordered_json(result.row) : nullptr;
    value["col"] = told ? nlohmann::ordered_json(result.column) : nullptr;
    value["hazard"] = told ? nlohmann::ordered_json(result.hazard) : nullptr;
    value["distance"] = result.distance;
    value["coins"] = result.coins;
    value["stopped"] = result.stopped;
    return value;
}

void AddTestRunCommand(driver::ScriptDriver& driver, engine::AppContext& context) {
    // The handler keeps references to `driver` and `context`, so both must outlive the registered
    // command.
    driver.AddCommand("test-run", [&driver, &context](const driver::CommandLine& line) {
        line.ExpectAtMost(1);
        double factor = 1;
        if (!line.args.empty()) factor = driver::ParseNumber(line.args[0], "the speed factor");
        if (!(factor >= LayoutTestRun::MIN_FACTOR && factor <= LayoutTestRun::MAX_FACTOR)) {
            throw driver::ScriptError("test-run: the speed factor must lie between 1.0 and 2.0");
        }
        EditerView* view = FindEditerView(context);
        if (view == nullptr) throw driver::ScriptError("test-run: there is no editor in this scene");
        if (view->TestRunning()) throw driver::ScriptError("test-run: a test run is under way");
        if (!view->StartTestRun(static_cast<float>(factor))) {
            throw driver::ScriptError("test-run: the test run could not start (see the log)");
        }
        const auto& clock = context.GetEngine().GetClock();
        // Measured on the game clock, which is read again after every frame.
        const double until = clock.Time() + kLongestRunSeconds;
        while (view->TestRunning() && clock.Time() < until && !driver.ExitRequested()) driver.RunFrame();
        if (view->TestRunning()) throw driver::ScriptError("test-run: the run had not ended after 120 s of game time");
    });
}

}  // namespace parkour
