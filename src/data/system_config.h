#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace parkour {

/// One entry of the server's configuration list; entries are read by position.
struct SystemConfig {
    int32_t id = 0;
    std::string config_name;    ///< a link without scheme, for the poster entries
    int32_t config_status = 0;  ///< 1 switches the entry's feature on
};

void from_json(const nlohmann::json& j, SystemConfig& r);
void to_json(nlohmann::json& j, const SystemConfig& r);

}  // namespace parkour
