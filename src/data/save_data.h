#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {
class Log;
}

namespace parkour {

/// All of the player's progress. Field order is the key order of the save file. List fields are
/// strings; save_lists.h reads and extends them.
struct SaveData {
    static constexpr const char* TYPE_NAME = "SaveData";

    int32_t maxDistance = 0;      ///< best collected distance, metres
    int32_t glod = 0;             ///< coin total
    std::string activationCode;   ///< "task,code;" entries
    int32_t actorId = 0;          ///< chosen GameActorConfig id
    int32_t skinId = 0;           ///< chosen GameActorSkinConfig id (not its skin_id)
    std::string getActor;         ///< owned role ids, "1,4"
    std::string getSkin;          ///< owned skin ids, "20010,20040"
    int32_t awardTimes = 0;       ///< daily gifts claimed today
    std::string lastRefreshTime;  ///< yyyyMMdd of the last daily reset
    std::string task;             ///< claimed task ids, each followed by ","
    std::string getAdTask;        ///< "id,count;" ads watched towards ad-unlocked items
    int32_t type = 0;             ///< shop hint: 0 none yet, 1 shown, 2 dismissed
    int32_t privacyType = 0;      ///< 1 once privacy consent was given

    bool operator==(const SaveData&) const = default;
};

/// The record of a first start on `today` (yyyyMMdd).
SaveData FirstStartSave(int today);

/// The stored form: an object with the thirteen keys in field order.
nlohmann::ordered_json ToOrderedJson(const SaveData& save);

/// Reads a stored record. A key that is missing or holds the wrong type takes its value from
/// `defaults`, with one error line per such field; unknown keys are ignored.
SaveData ReadSaveRecord(const nlohmann::json& record, const SaveData& defaults, engine::Log& log);

}  // namespace parkour
