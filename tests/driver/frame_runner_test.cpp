// The driver's frames through a runner of the caller's, as a window runs them.

#include <gmock/gmock.h>

#include <sstream>

#include "driver/media_commands.h"
#include "driver/script_driver.h"
#include "engine_fixture.h"

namespace {

using driver::ScriptDriver;
using testing_support::EngineTest;

class FrameRunnerTest : public EngineTest {
  public:
    int Run(const std::string& script) {
        std::istringstream in(script);
        return driver.Run(in);
    }
    std::ostringstream out;
    ScriptDriver driver{engine(), out};
    int runs = 0;
};

TEST_F(FrameRunnerTest, EveryCommandThatRunsFramesRunsThemThroughTheRunner) {
    driver::MediaCommands media(driver, context());
    driver.SetFrameRunner([this] {
        ++runs;
        engine().RunFrame();
        return true;
    });
    // step 3, wait 0.05 (3 frames), touch (2), key for 2 frames then its release (3).
    EXPECT_EQ(Run("step 3\nwait 0.05\ntouch 10 10\nkey a 0.03\n"), 0);
    EXPECT_EQ(runs, 11);
    EXPECT_EQ(engine().GetClock().FrameCount(), 11);
}

TEST_F(FrameRunnerTest, ARunnerThatStopsEndsTheScriptWithoutAnError) {
    driver.SetFrameRunner([this] { return ++runs < 2; });
    EXPECT_EQ(Run("step 5\necho never\n"), 0);
    EXPECT_EQ(runs, 2);
    EXPECT_THAT(out.str(), testing::Not(testing::HasSubstr("never")));
}

}  // namespace
