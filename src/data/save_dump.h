#pragma once

#include <nlohmann/json_fwd.hpp>

namespace parkour {

struct SaveData;

/// The record for the driver's `dump save`: every field by its name.
nlohmann::json SaveToJson(const SaveData& save);

}  // namespace parkour
