/*
 * Does the part of table loading that is independent of the record type: it finds the resource,
 * parses it and checks its wrapper, while the LoadJsonFile template converts the rows.
 */
#include "data/load_json_file.h"

#include "engine/app_context.h"
#include "engine/resources.h"

namespace parkour::detail {

std::optional<nlohmann::json> LoadTableArray(const std::string& path) {
    auto& engine = engine::AppContext::Current().GetEngine();
    auto& resources = engine.GetResources();
    // Resolving first keeps a missing table silent, apart from one that exists but cannot be read.
    if (!resources.Resolve(path, engine::Resources::kTextExtensions)) return std::nullopt;
    auto text = resources.LoadText(path);  // logs an unreadable file itself
    if (!text) return std::nullopt;
    auto parsed = nlohmann::json::parse(*text, nullptr, false);
    if (parsed.is_discarded()) {
        engine.GetLog().Error("configuration table " + path + " is not valid JSON; not loaded");
        return std::nullopt;
    }
    // The record type is unknown here, so int merely fills the parameter; this relies on KEY being
    // the same for the table types.
    const char* key = SerializeJsonConf<int>::KEY;
    if (!parsed.is_object() || !parsed.contains(key) || !parsed[key].is_array()) {
        engine.GetLog().Error("configuration table " + path + " has no \"enity\" array; not loaded");
        return std::nullopt;
    }
    return std::move(parsed[key]);
}

// The row number counts from 0, so "row 2" is the third entry.
void ReportBadTableRow(const std::string& path, std::size_t row, const std::exception& error) {
    engine::AppContext::Current().GetEngine().GetLog().Error("configuration table " + path + ": row " +
                                                             std::to_string(row) + " is malformed (" +
                                                             error.what() + "); not loaded");
}

}  // namespace parkour::detail
