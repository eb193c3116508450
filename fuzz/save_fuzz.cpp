// The save file as a start reads it: load, set aside or start afresh, then write.
#include <filesystem>

#include "data/game_data.h"
#include "fuzz_context.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto folder = fuzzing::ScratchFolder() / "save";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    fuzzing::WriteFile(folder / "Res" / "SaveData.json", data, size);
    engine::AppContext context(fuzzing::QuietConfig());
    context.GetEngine().GetDataFolder().SetPath(folder);
    context.GetEngine().GetLocalDate().Fix(20260305);
    auto& game = parkour::GameData::Instance();
    game.Save().glod += 1;
    game.WriteSave();
    parkour::RefreshGiftpacage(game.Save());
    return 0;
}
