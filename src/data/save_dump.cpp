/*
 * Dumps the save by forwarding to ToOrderedJson, so both share one form.
 */
#include "data/save_dump.h"

#include <nlohmann/json.hpp>

#include "data/save_data.h"

namespace parkour {

nlohmann::ordered_json SaveToJson(const SaveData& save) { return ToOrderedJson(save); }

}  // namespace parkour
