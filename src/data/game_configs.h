#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace parkour {

// The configuration records, one row of a table each. Member names are the JSON member names;
// TYPE_NAME is the record's type name, which names its table resource.

/// A playable role.
struct GameActorConfig {
    static constexpr const char* TYPE_NAME = "GameActorConfig";
    int32_t id = 0;
    std::string actor_name;
    float run_speed = 0.0f;    ///< playback speed of the run cycle
    int32_t consume_type = 0;  ///< 1: unlocked by rewarded ads; otherwise bought with coins
    int32_t consume = 0;       ///< number of ads, or coin price
    int32_t isRun = 0;         ///< 1: runs faster while invincible or accelerating
};

/// A skin of a role.
struct GameActorSkinConfig {
    static constexpr const char* TYPE_NAME = "GameActorSkinConfig";
    int32_t id = 0;
    int32_t skin_id = 0;  ///< number within its role; 0 is the role's base skin
    std::string skin_name;
    int32_t actor_id = 0;
    int32_t consume_type = 0;
    int32_t consume = 0;
};

/// An ad placement; no part of the game reads it during play.
struct GameAdConfig {
    static constexpr const char* TYPE_NAME = "GameAdConfig";
    int32_t id = 0;
    int32_t type = 0;
    std::string appId;
    std::string placementId;
    std::string channel;
    int32_t adType = 0;
};

/// A road layout in the map-string format.
struct GameMapConfig {
    static constexpr const char* TYPE_NAME = "GameMapConfig";
    int32_t id = 0;
    int32_t type = 0;  ///< layout table 1, 2 or 3
    std::string map;
};

/// An obstacle model; `modle_name` is its template under "Game/Scene1/Prefabs/" and its pool key.
struct GameObstacleConfig {
    static constexpr const char* TYPE_NAME = "GameObstacleConfig";
    int32_t id = 0;
    int32_t type = 0;  ///< 1 jump barrier, 3 car, 8 monster
    std::string modle_name;
};

/// A distance task.
struct GameTaskConfig {
    static constexpr const char* TYPE_NAME = "GameTaskConfig";
    int32_t id = 0;
    int32_t type = 0;        ///< sent when a code is drawn; claimed tasks of type 0 sink to the bottom
    int32_t target = 0;      ///< best distance in metres
    int32_t award_type = 0;  ///< 1 coins; otherwise an activation code
    int32_t award_num = 0;
};

// Reading keeps a field's default when its member is missing or null and ignores unknown members;
// a member of the wrong type throws nlohmann::json::type_error.
void from_json(const nlohmann::json& j, GameActorConfig& r);
void from_json(const nlohmann::json& j, GameActorSkinConfig& r);
void from_json(const nlohmann::json& j, GameAdConfig& r);
void from_json(const nlohmann::json& j, GameMapConfig& r);
void from_json(const nlohmann::json& j, GameObstacleConfig& r);
void from_json(const nlohmann::json& j, GameTaskConfig& r);

void to_json(nlohmann::json& j, const GameActorConfig& r);
void to_json(nlohmann::json& j, const GameActorSkinConfig& r);
void to_json(nlohmann::json& j, const GameAdConfig& r);
void to_json(nlohmann::json& j, const GameMapConfig& r);
void to_json(nlohmann::json& j, const GameObstacleConfig& r);
void to_json(nlohmann::json& j, const GameTaskConfig& r);

}  // namespace parkour
