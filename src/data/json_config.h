#pragma once

#include <optional>
#include <vector>

#include "data/game_configs.h"

namespace parkour {

/// The six configuration tables, each read on first use and cached for the life of the
/// application context. An accessor returns the same list on every call, or nullptr while its
/// table is missing or malformed; such a table is tried again on the next call. Callers read the
/// rows in file order and never change them.
class JsonConfig {
  public:
    static const std::vector<GameMapConfig>* GameMapConfigs();
    static const std::vector<GameActorConfig>* GameActorConfigs();
    static const std::vector<GameActorSkinConfig>* GameActorSkinConfigs();
    static const std::vector<GameTaskConfig>* GameTaskConfigs();
    static const std::vector<GameAdConfig>* GameAdConfigs();
    static const std::vector<GameObstacleConfig>* GameObstacleConfigs();

    /// The caches, a single instance of the application context.
    struct Caches {
        std::optional<std::vector<GameMapConfig>> gameMapConfigs;
        std::optional<std::vector<GameActorConfig>> gameActorConfigs;
        std::optional<std::vector<GameActorSkinConfig>> gameActorSkinConfigs;
        std::optional<std::vector<GameTaskConfig>> gameTaskConfigs;
        std::optional<std::vector<GameAdConfig>> gameAdConfigs;
        std::optional<std::vector<GameObstacleConfig>> gameObstacleConfigs;
    };
};

}  // namespace parkour
