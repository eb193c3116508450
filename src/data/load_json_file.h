#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "data/serialize_json_conf.h"
#include "frame/resource_util.h"

namespace parkour {

namespace detail {

/// The "enity" array of the table resource at `path`: nothing, silently, when the resource does
/// not exist; nothing, with an error line naming the path, when it is not a wrapped array.
std::optional<nlohmann::json> LoadTableArray(const std::string& path);
void ReportBadTableRow(const std::string& path, std::size_t row, const std::exception& error);

}  // namespace detail

/// The rows of the table of record type T, from the resource ResourceUtil::JSON_PATH + T's type
/// name, in file order. Nothing when the table is missing (not logged: tables ship with the game)
/// or malformed (logged with its path).
template <class T>
std::optional<std::vector<T>> LoadJsonFile() {
    const std::string path = std::string(ResourceUtil::JSON_PATH) + T::TYPE_NAME;
    auto rows = detail::LoadTableArray(path);
    if (!rows) return std::nullopt;
    std::vector<T> list;
    list.reserve(rows->size());
    for (std::size_t i = 0; i < rows->size(); ++i) {
        try {
            const auto& row = (*rows)[i];
            if (!row.is_object())
                throw nlohmann::json::type_error::create(302, "a row must be an object", &row);
            list.push_back(row.template get<T>());
        } catch (const nlohmann::json::exception& e) {
            // One bad row makes the whole table suspect: better none than a half table.
            detail::ReportBadTableRow(path, i, e);
            return std::nullopt;
        }
    }
    return list;
}

}  // namespace parkour
