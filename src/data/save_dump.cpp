#include "data/save_dump.h"

#include <nlohmann/json.hpp>

#include "data/save_data.h"

namespace parkour {

nlohmann::json SaveToJson(const SaveData& save) {
    // The driver's value type keeps keys sorted; the file keeps them in field order.
    const auto ordered = ToOrderedJson(save);
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, value] : ordered.items()) out[key] = value;
    return out;
}

}  // namespace parkour
