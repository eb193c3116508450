/*
 * Converts the configuration records to and from JSON by walking the field list that each record
 * declares in ForEachField, so one pair of templates serves them all. nlohmann::json finds the
 * from_json and to_json overloads by argument-dependent lookup, for instance in the get<T>() of
 * the table loader.
 */
#include "data/game_configs.h"

#include "data/record_fields.h"
#include "data/system_config.h"

namespace parkour {

namespace {

template <class Record>
void ReadRecord(const nlohmann::json& j, Record& r) {
    // Fields are filled in list order, so when record_fields::Read throws, the earlier ones have
    // already been changed.
    Record::ForEachField(r, [&j](const char* name, auto& field) { record_fields::Read(j, name, field); });
}

template <class Record>
void WriteRecord(nlohmann::json& j, const Record& r) {
    // Starting from an empty object drops whatever j held before.
    j = nlohmann::json::object();
    Record::ForEachField(r, [&j](const char* name, const auto& field) { j[name] = field; });
}

}  // namespace

void from_json(const nlohmann::json& j, GameActorConfig& r) { ReadRecord(j, r); }
void from_json(const nlohmann::json& j, GameActorSkinConfig& r) { ReadRecord(j, r); }
void from_json(const nlohmann::json& j, GameAdConfig& r) { ReadRecord(j, r); }
void from_json(const nlohmann::json& j, GameMapConfig& r) { ReadRecord(j, r); }
void from_json(const nlohmann::json& j, GameObstacleConfig& r) { ReadRecord(j, r); }
void from_json(const nlohmann::json& j, GameTaskConfig& r) { ReadRecord(j, r); }
void from_json(const nlohmann::json& j, SystemConfig& r) { ReadRecord(j, r); }

void to_json(nlohmann::json& j, const GameActorConfig& r) { WriteRecord(j, r); }
void to_json(nlohmann::json& j, const GameActorSkinConfig& r) { WriteRecord(j, r); }
void to_json(nlohmann::json& j, const GameAdConfig& r) { WriteRecord(j, r); }
void to_json(nlohmann::json& j, const GameMapConfig& r) { WriteRecord(j, r); }
void to_json(nlohmann::json& j, const GameObstacleConfig& r) { WriteRecord(j, r); }
void to_json(nlohmann::json& j, const GameTaskConfig& r) { WriteRecord(j, r); }
void to_json(nlohmann::json& j, const SystemConfig& r) { WriteRecord(j, r); }

}  // namespace parkour
