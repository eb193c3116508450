// One save write as the game makes it: temporary file, write, file sync, rename, folder sync.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "data/game_data.h"
#include "engine/app_context.h"

namespace {

// Times WriteSave on a real temporary folder named after the process id, so that parallel runs do
// not share files.
void BM_SaveWriteWithSyncs(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / ("parkour-save-bench-" + std::to_string(::getpid()));
    {
        // This scope ends the context's life before the folder it points at is removed.
        engine::EngineConfig config;
        config.addDefaultResourceRoot = false;
        engine::AppContext context(config);
        context.GetEngine().GetDataFolder().SetPath(folder);
        context.GetEngine().GetLocalDate().Fix(20260305);
        auto& game = parkour::GameData::Instance();
        // Called once ahead of the loop, so the first access to the save is not timed.
        game.Save();
        for (auto _ : state) {
            ++game.Save().glod;
            game.WriteSave();
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveWriteWithSyncs)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
