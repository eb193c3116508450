#pragma once

#include <vector>

namespace parkour {

/// The one-member wrapper in which the save file and the configuration tables are stored:
/// {"enity": [record, ...]}. The key is spelled "enity" in every stored file.
template <class T>
struct SerializeJsonConf {
    static constexpr const char* KEY = "enity";
    std::vector<T> enity;
};

}  // namespace parkour
