// Opening URLs and quitting: which URLs reach the desktop, the exact argument vector of the
// helper, and reaping it.

#include <gmock/gmock.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cerrno>
#include <map>

#include "engine/process_launcher.h"
#include "engine/system_services.h"
#include "engine_fixture.h"

namespace {

using engine::SystemServices;
using testing::ElementsAre;
using testing::IsEmpty;
using testing_support::EngineTest;

// Starts nothing; remembers every argument vector and pretends each helper runs for a while.
struct FakeLauncher final : engine::ProcessLauncher {
    // One entry per successful Spawn, program name first.
    std::vector<std::vector<std::string>> started;
    std::map<pid_t, int> pollsLeft;  // until the helper has ended
    bool fail = false;

    pid_t Spawn(const std::vector<std::string>& argv, std::string& error) override {
        // Imitates a program that cannot be found: a result of -1 with the reason in error, and
        // nothing recorded.
        if (fail) {
            error = "No such file or directory";
            return -1;
        }
        started.push_back(argv);
        // The size is taken after the push, so the first helper gets 1001 and the second 1002.
        const pid_t pid = 1000 + static_cast<pid_t>(started.size());
        pollsLeft[pid] = 2;
        return pid;
    }
    // With a start value of 2, the first poll leaves 1 and reports a running helper; the second
    // leaves 0 and reports that it has ended.
    bool Reap(pid_t pid) override { return --pollsLeft[pid] <= 0; }
};

class SystemServicesTest : public EngineTest {
protected:
    SystemServicesTest() {
        auto fake = std::make_unique<FakeLauncher>();
        // Both raw pointers are taken before ownership moves on: the launcher goes to the desktop
        // backend and that to the services. They stay valid only until another backend is set.
        launcher = fake.get();
        auto desktop = std::make_unique<engine::DesktopSystem>(engine().GetLog(), std::move(fake));
        desktop_ = desktop.get();
        services.SetBackend(std::move(desktop));
    }

    SystemServices& services = context().Single<SystemServices>();
    FakeLauncher* launcher = nullptr;
    engine::DesktopSystem* desktop_ = nullptr;
};

TEST_F(SystemServicesTest, WebUrlsGoToXdgOpenAsOneVerbatimArgument) {
    // Shell syntax stays inert text: there is no shell to read it.
    for (const std::string url : {"http://example.com", "HTTPS://example.com/a?b=1&c=2#top",
                                  "https://example.com/$(reboot);`id`|x'y\"z", "http://h:8080"}) {
        SCOPED_TRACE(url);
        // Leaves just this URL's launch to compare, so a second launch for the same URL would also
        // fail the match.
        launcher->started.clear();
        EXPECT_TRUE(services.OpenUrl(url));
        // The URL arrives exactly as given, with the capitals of "HTTPS" kept: the scheme is
        // matched without regard to case but not rewritten.
        EXPECT_THAT(launcher->started, ElementsAre(std::vector<std::string>{"xdg-open", url}));
    }
    EXPECT_EQ(log.ErrorCount(), 0u);
}

TEST_F(SystemServicesTest, AnythingButAWebUrlIsRefusedWithOneLogLine) {
    for (const std::string url : {"", "file:///etc/passwd", "javascript:alert(1)", "ftp://example.com",
                                  "mailto:a@b.c", "-h", "--help http://x", "http://", "https:///path",
                                  "http:/example.com", "https://exa mple.com", "https://a.com/\nforged",
                                  "https://a.com/\t", "xdg-open http://x"}) {
        SCOPED_TRACE(url);
        // Makes the count below apply to this URL alone.
        log.Clear();
        EXPECT_FALSE(services.OpenUrl(url));
        EXPECT_EQ(log.ErrorCount(), 1u);
        EXPECT_TRUE(log.HasError({"open url: refused"}));
        EXPECT_EQ(log.lines.back().text.find('\n'), std::string::npos) << "outside text cannot forge a line";
    }
    // Checked once after the loop, since the list is never cleared in this test: a launch for any
    // of the URLs would still be here.
    EXPECT_THAT(launcher->started, IsEmpty());
}

TEST_F(SystemServicesTest, HelpersAreReapedFrameByFrame) {
    // Both helpers need two polls, one per frame. After the first frame each has one left, and in
    // the second both end together.
    services.OpenUrl("https://example.com/1");
    services.OpenUrl("https://example.com/2");
    EXPECT_EQ(desktop_->RunningHelpers(), 2u);
    engine().RunFrame();
    EXPECT_EQ(desktop_->RunningHelpers(), 2u);
    engine().RunFrame();
    EXPECT_EQ(desktop_->RunningHelpers(), 0u);
}

TEST_F(SystemServicesTest, AHelperThatCannotStartIsLogged) {
    launcher->fail = true;
    services.OpenUrl("https://example.com");
    // The line must hold both the program's name and the launcher's own reason.
    EXPECT_TRUE(log.HasError({"xdg-open", "No such file"}));
    // A failed start gives no process, so there must be nothing to poll in later frames.
    EXPECT_EQ(desktop_->RunningHelpers(), 0u);
}

TEST_F(SystemServicesTest, QuitIsOneRequestHowEverOftenItIsAsked) {
    struct CountingBackend final : engine::SystemBackend {
        // The count lives in the test because the services take ownership of the backend.
        int* quits;
        explicit CountingBackend(int* q) : quits(q) {}
        void OpenUrl(const std::string&) override {}
        void Quit() override { ++*quits; }
    };
    int quits = 0;
    services.SetBackend(std::make_unique<CountingBackend>(&quits));
    EXPECT_FALSE(services.QuitRequested());
    services.Quit();
    services.Quit();
    EXPECT_TRUE(services.QuitRequested());
    // The second request stops in the services and does not reach the backend, while QuitRequested
    // stays true.
    EXPECT_EQ(quits, 1);
}

// The real launcher, with a harmless program in place of the browser opener.
TEST(PosixProcessLauncher, StartsWithoutAShellAndLeavesNoZombie) {
    engine::PosixProcessLauncher launcher;
    std::string error;
    // With a shell, "exit 3" would be a command; here it is a missing program's name.
    EXPECT_EQ(launcher.Spawn({"exit 3"}, error), -1);
    EXPECT_FALSE(error.empty());

    // The program ignores its arguments. The second one holds shell syntax, passed along as a
    // single plain argument.
    const pid_t pid = launcher.Spawn({"true", "ignored; false"}, error);
    ASSERT_GT(pid, 0) << error;
    bool reaped = false;
    // The child ends in its own time, so it is polled about once a millisecond, for at least ten
    // seconds before giving up.
    for (int i = 0; i < 10000 && !reaped; ++i) {
        reaped = launcher.Reap(pid);
        if (!reaped) usleep(1000);
    }
    ASSERT_TRUE(reaped);
    // Cleared first, so that the ECHILD checked below can only come from this waitpid call.
    errno = 0;
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD) << "reaped: nothing left to wait for";
}

}  // namespace
