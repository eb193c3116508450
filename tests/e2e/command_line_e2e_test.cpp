// The three programs' command lines: whatever is wrong ends the program before anything runs,
// with one line on standard error and status 2.

#include <gmock/gmock.h>

#include "finished_run.h"
#include "temp_dir.h"

namespace {

using testing::HasSubstr;
using testing_support::FinishedRun;
using testing_support::TempDir;

// A table of faulty command lines, at least one for each of the three programs, runs through
// FinishedRun, and every row is checked for exit status, standard error and standard output. Each
// run is also handed an echo command, whose output would show that the program got as far as
// running a script. The second test is the counterpart: values at the edge of what is accepted
// must let that same echo run.
TEST(CommandLineE2eTest, EveryFaultIsOneLineAndStatusTwo) {
    TempDir dir;
    const std::string file = dir.Write("a-file", "not a folder").string();
    struct Case {
        std::vector<std::string> argv;
        std::string says;
    };
    // 18446744073709551616 is 2^64, one more than an unsigned 64-bit seed can hold, and 70000 is
    // above 65535, the highest TCP port. The same regular file gives two different faults: named
    // itself it is no folder, and nothing can be created beneath it.
    const Case cases[] = {
        {{PARKOUR_EXE, "--headless", "--no-such-flag"}, "--no-such-flag"},
        {{PARKOUR_EXE, "--headless", "--seed", "-5"}, "--seed"},
        {{PARKOUR_EXE, "--headless", "--seed", "12x"}, "--seed"},
        {{PARKOUR_EXE, "--headless", "--seed", "18446744073709551616"}, "--seed"},
        {{PARKOUR_EXE, "--headless", "--frame-time", "5"}, "--frame-time"},
        {{PARKOUR_EXE, "--headless", "--channel", "nowhere"}, "--channel"},
        {{PARKOUR_EXE, "--headless", "--data-dir", file}, "not a folder"},
        {{PARKOUR_EXE, "--headless", "--data-dir", file + "/under"}, "cannot create"},
        {{MAP_EDITOR_EXE, "--headless", "--load-map"}, "--load-map"},
        {{MAP_EDITOR_EXE, "--headless", "--seed", "-1"}, "--seed"},
        {{MAP_EDITOR_EXE, "--headless", "--data-dir", file}, "not a folder"},
        {{PARKOUR_SERVER_EXE, "--port", "70000"}, "--port"},
        {{PARKOUR_SERVER_EXE, "--no-such-flag"}, "--no-such-flag"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.argv));
        const FinishedRun run(c.argv, "echo ran\n");
        EXPECT_EQ(run.status, 2);
        // Fatal, because the next line reads the first element and an empty vector has none.
        ASSERT_EQ(run.err.size(), 1u) << testing::PrintToString(run.err);
        EXPECT_THAT(run.err[0], HasSubstr(c.says));
        EXPECT_THAT(run.out, testing::IsEmpty()) << "nothing ran";
    }
}

TEST(CommandLineE2eTest, TheLargestSeedAndAMissingDataFolderAreTaken) {
    TempDir dir;
    // Neither level exists yet, so the parent has to be created as well.
    const auto folder = dir.Path() / "new" / "data";
    const FinishedRun run({PARKOUR_EXE, "--headless", "--seed", "18446744073709551615", "--data-dir",
                           folder.string(), "--script", "-"},
                          "echo ran\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.out.back(), HasSubstr("\"ran\""));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

}  // namespace
