// Kills a child that writes save records through the game's own save code with SIGKILL at random
// moments, then checks that the save on disk is the last record the child reported written or the
// one after it (the write in flight), and that the next start carries on from it.
//
//   save_crash [--kills N] [--seed S] [--max-delay-us U]
// Prints one summary line; exit status 0 only when every check passed.

#include <algorithm>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "data/game_data.h"
#include "data/game_data_mgr.h"
#include "engine/app_context.h"

namespace {

namespace fs = std::filesystem;
using parkour::SaveData;

constexpr int kToday = 20260305;

/// Record n of the stream: every field a function of n, so a mixed-up file cannot pass.
SaveData RecordOf(int n) {
    SaveData save = parkour::FirstStartSave(kToday);
    if (n == 0) return save;  // the first start's own record
    save.glod = n;
    save.maxDistance = n * 3;
    save.task = std::to_string(n) + ",";
    save.getAdTask = std::string(static_cast<std::size_t>(n % 97), 'x');
    return save;
}

engine::EngineConfig Config() {
    engine::EngineConfig config;
    config.addDefaultResourceRoot = false;
    return config;
}

/// The child: starts the game's save over `folder` and writes record after record, reporting the
/// number of each one written on `report`. Never returns.
[[noreturn]] void WriteForever(const fs::path& folder, int report) {
    engine::AppContext context(Config());
    context.GetEngine().GetDataFolder().SetPath(folder);
    context.GetEngine().GetLocalDate().Fix(kToday);
    bool failed = false;
    context.GetEngine().GetLog().AddSink([&](engine::LogLevel, std::string_view text) {
        // The path trace of each load is expected; any other line is a failed or refused write.
        if (text != parkour::GameDataMgr::Instance().PathOf("SaveData").string()) {
            failed = true;
            std::fprintf(stderr, "child: %.*s\n", static_cast<int>(text.size()), text.data());
        }
    });
    auto& data = parkour::GameData::Instance();
    SaveData& save = data.Save();
    int n = save.glod;
    if (save != RecordOf(n)) {
        std::fprintf(stderr, "child: the save it started from is not a record of the stream\n");
        _exit(4);
    }
    for (;;) {
        save = RecordOf(++n);
        data.WriteSave();
        if (failed) _exit(3);
        if (::write(report, &n, sizeof n) != sizeof n) _exit(5);
    }
}

/// The last number the child reported, or `last` when it reported nothing more.
int DrainReports(int report, int last) {
    int n = 0;
    while (::read(report, &n, sizeof n) == sizeof n) last = n;
    return last;
}

struct Check {
    bool ok;
    std::string why;
    int found = -1;
};

/// Reads the save as the next start would, without writing anything.
Check CheckSave(const fs::path& folder, int lastReported) {
    const fs::path file = folder / "Res" / "SaveData.json";
    if (fs::exists(file.string() + ".corrupt")) return {false, "a save was set aside as corrupt"};
    if (!fs::exists(file)) {
        // Only before the first start's own write has finished.
        return {lastReported < 0, "no save file"};
    }
    engine::AppContext context(Config());
    context.GetEngine().GetDataFolder().SetPath(folder);
    context.GetEngine().GetLocalDate().Fix(kToday);
    std::size_t errors = 0;
    context.GetEngine().GetLog().AddSink([&](engine::LogLevel, std::string_view) { ++errors; });
    auto list = parkour::GameDataMgr::Instance().LoadJsonFile<SaveData>();
    if (!list || list->size() != 1) return {false, "the save does not parse as one record"};
    if (errors != 1) return {false, "the save loaded with complaints"};
    const int n = list->front().glod;
    if (list->front() != RecordOf(n)) return {false, "the save is not a record of the stream", n};
    // Before any report the first start's own record (0) counts as the last one written.
    const int last = std::max(lastReported, 0);
    if (n != last && n != last + 1) return {false, "the save is not the last record or the next", n};
    return {true, "", n};
}

}  // namespace

int main(int argc, char** argv) {
    long kills = 1000;
    unsigned seed = std::random_device{}();
    long maxDelayUs = 4000;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--kills") kills = std::strtol(argv[i + 1], nullptr, 10);
        else if (flag == "--seed") seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        else if (flag == "--max-delay-us") maxDelayUs = std::strtol(argv[i + 1], nullptr, 10);
        else {
            std::fprintf(stderr, "unknown flag %s\n", flag.c_str());
            return 2;
        }
    }
    if (kills <= 0 || maxDelayUs <= 0) {
        std::fprintf(stderr, "--kills and --max-delay-us must be positive\n");
        return 2;
    }

    char pattern[] = "/tmp/parkour-crash-XXXXXX";
    if (!::mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 2;
    }
    const fs::path folder = pattern;
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> delay(0, maxDelayUs);

    long done = 0, checked = 0, bad = 0;
    int lastReported = -1;
    for (long kill = 0; kill < kills; ++kill) {
        int pipeEnds[2];
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
            std::perror("pipe2");
            return 2;
        }
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child < 0) {
            std::perror("fork");
            return 2;
        }
        if (child == 0) {
            ::close(pipeEnds[0]);
            WriteForever(folder, pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        ::usleep(static_cast<useconds_t>(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        ++done;
        lastReported = DrainReports(pipeEnds[0], lastReported);
        ::close(pipeEnds[0]);
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
            std::fprintf(stderr, "kill %ld: the child ended by itself (status %d)\n", kill, status);
            ++bad;
            break;
        }
        const Check check = CheckSave(folder, lastReported);
        checked += fs::exists(folder / "Res" / "SaveData.json");
        if (!check.ok) {
            ++bad;
            std::fprintf(stderr, "kill %ld: %s (last reported %d, found %d)\n", kill, check.why.c_str(),
                         lastReported, check.found);
            break;  // later checks would only follow from this one
        }
        // The record in flight may have reached the disk; the next child goes on from it.
        if (check.found > lastReported) lastReported = check.found;
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    // Reaching a high record number shows that neither a stale temporary file nor a half-written
    // save ever stopped the next start from writing again.
    std::printf("save crash test: %ld kills, %ld saves checked, %ld bad saves, last record %d, seed %u\n", done,
                checked, bad, lastReported, seed);
    return bad == 0 ? 0 : 1;
}
