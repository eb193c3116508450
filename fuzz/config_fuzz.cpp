// The configuration tables: the first byte picks the table, the rest is its file.
#include "data/json_config.h"
#include "frame/resource_util.h"
#include "fuzz_context.h"

// Writes the input as one table's JSON file, then asks for all six tables, so five of them are
// requested with no file of their own under the root.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char* const kTables[] = {"GameMapConfig", "GameActorConfig", "GameActorSkinConfig",
                                          "GameTaskConfig", "GameAdConfig",   "GameObstacleConfig"};
    // The remainder keeps every byte inside the array: 8 % 6 = 2 picks GameActorSkinConfig.
    const char* table = kTables[data[0] % 6];
    const auto root = fuzzing::ScratchFolder() / "tables";
    std::error_code ignored;
    // Drops the table an earlier input left, which may have another name and would otherwise be
    // loaded too.
    std::filesystem::remove_all(root, ignored);
    fuzzing::WriteFile(root / parkour::ResourceUtil::JSON_PATH / (std::string(table) + ".json"), data + 1, size - 1);
    engine::AppContext context(fuzzing::QuietConfig());
    context.GetEngine().GetResources().SetRoots({root});
    using parkour::JsonConfig;
    JsonConfig::GameMapConfigs();
    JsonConfig::GameActorConfigs();
    JsonConfig::GameActorSkinConfigs();
    JsonConfig::GameTaskConfigs();
    JsonConfig::GameAdConfigs();
    JsonConfig::GameObstacleConfigs();
    return 0;
}
