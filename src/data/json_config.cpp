/*
 * Serves the configuration tables from one set of caches in the application context: each accessor
 * hands its own slot to Cached, which loads on demand.
 */
#include "data/json_config.h"

#include "data/load_json_file.h"
#include "engine/app_context.h"

namespace parkour {

namespace {

JsonConfig::Caches& Store() {
    return engine::AppContext::Current().Single<JsonConfig::Caches>();
}

template <class T>
const std::vector<T>* Cached(std::optional<std::vector<T>>& cache) {
    // A failed load leaves the slot empty and is retried on the next call; a table with zero rows
    // fills it and is not.
    if (!cache) cache = LoadJsonFile<T>();
    // The pointer leads into the slot, so it must not outlive the Caches object.
    return cache ? &*cache : nullptr;
}

}  // namespace

const std::vector<GameMapConfig>* JsonConfig::GameMapConfigs() {
    return Cached(Store().gameMapConfigs);
}
const std::vector<GameActorConfig>* JsonConfig::GameActorConfigs() {
    return Cached(Store().gameActorConfigs);
}
const std::vector<GameActorSkinConfig>* JsonConfig::GameActorSkinConfigs() {
    return Cached(Store().gameActorSkinConfigs);
}
const std::vector<GameTaskConfig>* JsonConfig::GameTaskConfigs() {
    return Cached(Store().gameTaskConfigs);
}
const std::vector<GameAdConfig>* JsonConfig::GameAdConfigs() {
    return Cached(Store().gameAdConfigs);
}
const std::vector<GameObstacleConfig>* JsonConfig::GameObstacleConfigs() {
    return Cached(Store().gameObstacleConfigs);
}

}  // namespace parkour
