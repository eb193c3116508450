#pragma once

#include <nlohmann/json_fwd.hpp>

namespace parkour {

struct SaveData;

/// The record for the driver's `dump save`: every field by its name, in file order.
nlohmann::ordered_json SaveToJson(const SaveData& save);

}  // namespace parkour
