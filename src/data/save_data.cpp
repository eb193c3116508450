/*
 * Turns the player's save into a JSON object and back. ForEachField pairs each member with its
 * key: ToOrderedJson uses it to fill the object, ReadSaveRecord to look the keys up again. Reading
 * starts from a copy of the defaults and replaces a member only when a Fits overload accepts the
 * stored value, so a bad value costs that one field and not the whole save.
 */
#include "data/save_data.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace parkour {

namespace {

// One table drives writing and reading, so the two cannot disagree on names or order.
template <class Save, class Visitor>
void ForEachField(Save& s, Visitor&& visit) {
    visit("maxDistance", s.maxDistance);
    visit("glod", s.glod);
    visit("activationCode", s.activationCode);
    visit("actorId", s.actorId);
    visit("skinId", s.skinId);
    visit("getActor", s.getActor);
    visit("getSkin", s.getSkin);
    visit("awardTimes", s.awardTimes);
    visit("lastRefreshTime", s.lastRefreshTime);
    visit("task", s.task);
    visit("getAdTask", s.getAdTask);
    visit("type", s.type);
    visit("privacyType", s.privacyType);
}

// `out` is written only on success, which lets the caller's default survive a refused value.
bool Fits(const nlohmann::json& value, int32_t& out) {
    if (!value.is_number_integer()) return false;  // 2.5 is not a count of coins
    // Non-negative numbers in parsed text are held as unsigned. Read as int64_t,
    // 18446744073709551615 would turn into -1 and pass the range check below, so this kind is
    // checked on its own.
    if (value.is_number_unsigned()) {
        const auto wide = value.get<uint64_t>();
        if (wide > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
        out = static_cast<int32_t>(wide);
        return true;
    }
    const auto wide = value.get<int64_t>();
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(wide);
    return true;
}

bool Fits(const nlohmann::json& value, std::string& out) {
    if (!value.is_string()) return false;
    out = value.get<std::string>();
    return true;
}

}  // namespace

// The chosen role 1 and skin 20010 also stand in the owned lists, so a change to one needs the
// other.
SaveData FirstStartSave(int today) {
    return SaveData{.maxDistance = 0,
                    .glod = 0,
                    .activationCode = "",
                    .actorId = 1,
                    .skinId = 20010,
                    .getActor = "1",
                    .getSkin = "20010",
                    .awardTimes = 0,
                    .lastRefreshTime = std::to_string(today),
                    .task = "",
                    .getAdTask = "",
                    .type = 0,
                    .privacyType = 0};
}

nlohmann::ordered_json ToOrderedJson(const SaveData& save) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // ordered_json keeps keys in the order of insertion; plain json would sort them by name.
    ForEachField(save, [&out](const char* name, const auto& field) { out[name] = field; });
    return out;
}

SaveData ReadSaveRecord(const nlohmann::json& record, const SaveData& defaults, engine::Log& log) {
    SaveData save = defaults;
    ForEachField(save, [&](const char* name, auto& field) {
        // On a record that is not an object, find() gives end(), so each field falls back with its
        // own error line.
        auto found = record.find(name);
        if (found == record.end()) {
            log.Error(std::string("SaveData: no field ") + name + "; using the first-start value");
        } else if (!Fits(*found, field)) {
            std::string shown = found->dump();
            if (shown.size() > 40) {
                shown.resize(40);
                shown += "...";
            }
            log.Error(std::string("SaveData: field ") + name + " holds " + shown +
                      ", not a valid value; using the first-start value");
        }
    });
    return save;
}

}  // namespace parkour
