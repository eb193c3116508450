#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "temp_dir.h"

namespace e2e_testing {

/// Writes the save an earlier launch left in `data`: the record of a first start on 5 March 2026
/// with the members of `record` (a JSON object) over it, so that a test names only what matters.
inline void WriteSave(const testing_support::TempDir& data, const std::string& record) {
    auto full = nlohmann::ordered_json::parse(
        R"({"maxDistance":0,"glod":0,"activationCode":"","actorId":1,"skinId":20010,"getActor":"1",)"
        R"("getSkin":"20010","awardTimes":0,"lastRefreshTime":"20260305","task":"","getAdTask":"","type":0,)"
        R"("privacyType":0})");
    const auto given = nlohmann::ordered_json::parse(record);
    for (const auto& [name, value] : given.items()) full[name] = value;
    data.Write("Res/SaveData.json", R"({"enity":[)" + full.dump() + "]}\n");
}

}  // namespace e2e_testing
