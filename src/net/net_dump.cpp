/*
 * Adds the "configs" dump key, which copies the list held by GameData into JSON, in its order, at
 * each dump.
 */
#include "net/net_dump.h"

#include <nlohmann/json.hpp>

#include "data/game_data.h"
#include "driver/script_driver.h"

namespace parkour {

void AddNetDumpKeys(driver::ScriptDriver& driver) {
    driver.AddDumpKey("configs", [] {
        const auto& configs = GameData::Instance().configs;
        // An empty list gives [] instead, so the two cases stay distinct.
        if (!configs) return nlohmann::ordered_json();
        auto list = nlohmann::ordered_json::array();
        for (const auto& entry : *configs) {
            list.push_back({{"id", entry.id}, {"config_name", entry.config_name}, {"config_status", entry.config_status}});
        }
        return list;
    });
}

}  // namespace parkour
