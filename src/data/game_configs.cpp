#include "data/game_configs.h"

#include "data/record_fields.h"
#include "data/system_config.h"

namespace parkour {

using record_fields::Read;

void from_json(const nlohmann::json& j, GameActorConfig& r) {
    Read(j, "id", r.id);
    Read(j, "actor_name", r.actor_name);
    Read(j, "run_speed", r.run_speed);
    Read(j, "consume_type", r.consume_type);
    Read(j, "consume", r.consume);
    Read(j, "isRun", r.isRun);
}

void from_json(const nlohmann::json& j, GameActorSkinConfig& r) {
    Read(j, "id", r.id);
    Read(j, "skin_id", r.skin_id);
    Read(j, "skin_name", r.skin_name);
    Read(j, "actor_id", r.actor_id);
    Read(j, "consume_type", r.consume_type);
    Read(j, "consume", r.consume);
}

void from_json(const nlohmann::json& j, GameAdConfig& r) {
    Read(j, "id", r.id);
    Read(j, "type", r.type);
    Read(j, "appId", r.appId);
    Read(j, "placementId", r.placementId);
    Read(j, "channel", r.channel);
    Read(j, "adType", r.adType);
}

void from_json(const nlohmann::json& j, GameMapConfig& r) {
    Read(j, "id", r.id);
    Read(j, "type", r.type);
    Read(j, "map", r.map);
}

void from_json(const nlohmann::json& j, GameObstacleConfig& r) {
    Read(j, "id", r.id);
    Read(j, "type", r.type);
    Read(j, "modle_name", r.modle_name);
}

void from_json(const nlohmann::json& j, GameTaskConfig& r) {
    Read(j, "id", r.id);
    Read(j, "type", r.type);
    Read(j, "target", r.target);
    Read(j, "award_type", r.award_type);
    Read(j, "award_num", r.award_num);
}

void from_json(const nlohmann::json& j, SystemConfig& r) {
    Read(j, "id", r.id);
    Read(j, "config_name", r.config_name);
    Read(j, "config_status", r.config_status);
}

void to_json(nlohmann::json& j, const GameActorConfig& r) {
    j = {{"id", r.id},
         {"actor_name", r.actor_name},
         {"run_speed", r.run_speed},
         {"consume_type", r.consume_type},
         {"consume", r.consume},
         {"isRun", r.isRun}};
}

void to_json(nlohmann::json& j, const GameActorSkinConfig& r) {
    j = {{"id", r.id},
         {"skin_id", r.skin_id},
         {"skin_name", r.skin_name},
         {"actor_id", r.actor_id},
         {"consume_type", r.consume_type},
         {"consume", r.consume}};
}

void to_json(nlohmann::json& j, const GameAdConfig& r) {
    j = {{"id", r.id},           {"type", r.type},    {"appId", r.appId}, {"placementId", r.placementId},
         {"channel", r.channel}, {"adType", r.adType}};
}

void to_json(nlohmann::json& j, const GameMapConfig& r) {
    j = {{"id", r.id}, {"type", r.type}, {"map", r.map}};
}

void to_json(nlohmann::json& j, const GameObstacleConfig& r) {
    j = {{"id", r.id}, {"type", r.type}, {"modle_name", r.modle_name}};
}

void to_json(nlohmann::json& j, const GameTaskConfig& r) {
    j = {{"id", r.id},
         {"type", r.type},
         {"target", r.target},
         {"award_type", r.award_type},
         {"award_num", r.award_num}};
}

void to_json(nlohmann::json& j, const SystemConfig& r) {
    j = {{"id", r.id}, {"config_name", r.config_name}, {"config_status", r.config_status}};
}

}  // namespace parkour
