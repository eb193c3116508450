#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace parkour {

// The configuration records, one row of a table each. Member names are the JSON member names,
// listed once in each record's ForEachField; TYPE_NAME is the record's type name, which names its
// table resource.

/// A playable role.
struct GameActorConfig {
    static constexpr const char* TYPE_NAME = "GameActorConfig";
    int32_t id = 0;
    std::string actor_name;
    float run_speed = 0.0f;    ///< playback speed of the run cycle
    int32_t consume_type = 0;  ///< 1: unlocked by rewarded ads; otherwise bought with coins
    int32_t consume = 0;       ///< number of ads, or coin price
    int32_t isRun = 0;         ///< 1: runs faster while invincible or accelerating

    /// Every field with its JSON member name, for reading and writing alike.
    template <class Self, class Visit>
    static void ForEachField(Self& r, Visit&& visit) {
        visit("id", r.id);
        visit("actor_name", r.actor_name);
        visit("run_speed", r.run_speed);
        visit("consume_type", r.consume_type);
        visit("consume", r.consume);
        visit("isRun", r.isRun);
    }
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

    /// Every field with its JSON member name, for reading and writing alike.
    template <class Self, class Visit>
    static void ForEachField(Self& r, Visit&& visit) {
        visit("id", r.id);
        visit("skin_id", r.skin_id);
        visit("skin_name", r.skin_name);
        visit("actor_id", r.actor_id);
        visit("consume_type", r.consume_type);
        visit("consume", r.consume);
    }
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

    /// Every field with its JSON member name, for reading and writing alike.
    template <class Self, class Visit>
    static void ForEachField(Self& r, Visit&& visit) {
        visit("id", r.id);
        visit("type", r.type);
        visit("appId", r.appId);
        visit("placementId", r.placementId);
        visit("channel", r.channel);
        visit("adType", r.adType);
    }
};

/// A road layout in the map-string format.
struct GameMapConfig {
    static constexpr const char* TYPE_NAME = "GameMapConfig";
    int32_t id = 0;
    int32_t type = 0;  ///< layout table 1, 2 or 3
    std::string map;

    /// Every field with its JSON member name, for reading and writing alike.
    template <class Self, class Visit>
    static void ForEachField(Self& r, Visit&& visit) {
        visit("id", r.id);
        visit("type", r.type);
        visit("map", r.map);
    }
};

/// An obstacle model; `modle_name` is its template under "Game/Scene1/Prefabs/" and its pool key.
struct GameObstacleConfig {
    static constexpr const char* TYPE_NAME = "GameObstacleConfig";
    int32_t id = 0;
    int32_t type = 0;  ///< 1 jump barrier, 3 car, 8 monster
    std::string modle_name;

    /// Every field with its JSON member name, for reading and writing alike.
    template <class Self, class Visit>
    static void ForEachField(Self& r, Visit&& visit) {
        visit("id", r.id);
        visit("type", r.type);
        visit("modle_name", r.modle_name);
    }
};

/// A distance task.
struct GameTaskConfig {
    static constexpr const char* TYPE_NAME = "GameTaskConfig";
    int32_t id = 0;
    int32_t type = 0;        ///< sent when a code is drawn; claimed tasks of type 0 sink to the bottom
    int32_t target = 0;      ///< best distance in metres
    int32_t award_type = 0;  ///< 1 coins; otherwise an activation code
    int32_t award_num = 0;

    /// Every field with its JSON member name, for reading and writing alike.
    template <class Self, class Visit>
    static void ForEachField(Self& r, Visit&& visit) {
        visit("id", r.id);
        visit("type", r.type);
        visit("target", r.target);
        visit("award_type", r.award_type);
        visit("award_num", r.award_num);
    }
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
