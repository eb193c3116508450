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

    /// Every field with its JSON member name, for reading and writing alike.
    template <class Self, class Visit>
    static void ForEachField(Self& r, Visit&& visit) {
        visit("id", r.id);
        visit("config_name", r.config_name);
        visit("config_status", r.config_status);
    }
};

void from_json(const nlohmann::json& j, SystemConfig& r);
void to_json(nlohmann::json& j, const SystemConfig& r);

}  // namespace parkour
