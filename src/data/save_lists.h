#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace parkour {

struct SaveData;

// The list fields of SaveData, read and extended in one place. Readers drop empty pieces and
// skip (with an error line) pieces that are not 32-bit decimal integers.

/// Ids separated by ",", as in getActor, getSkin and task; `field` names the list in log lines.
std::vector<int32_t> ReadIdList(std::string_view text, std::string_view field);

std::vector<int32_t> ReadActorIds(const SaveData& save);  ///< getActor, in unlocking order
std::vector<int32_t> ReadSkinIds(const SaveData& save);   ///< getSkin, in unlocking order
std::vector<int32_t> ReadTaskIds(const SaveData& save);   ///< task, in claiming order

struct ActivationEntry {
    int32_t taskId = 0;
    std::string code;
    bool operator==(const ActivationEntry&) const = default;
};
/// activationCode entries "task,code;"; an entry without a code is skipped.
std::vector<ActivationEntry> ReadActivationCodes(const SaveData& save);

/// getAdTask entries "id,count;": config id to ads watched, in stored order.
using AdTaskCounts = std::vector<std::pair<int32_t, int32_t>>;
AdTaskCounts ReadAdTaskCounts(const SaveData& save);

/// Appends an unlocked role or skin id: "1" becomes "1,4".
void AddActor(SaveData& save, int32_t roleId);
void AddSkin(SaveData& save, int32_t skinId);
/// Appends a claimed task: "3," becomes "3,4,".
void AddTask(SaveData& save, int32_t taskId);
/// The longest activation code the server hands out.
inline constexpr std::size_t kMaxCodeLength = 64;
/// A code as the server makes them: 1 to kMaxCodeLength printable ASCII characters, no white
/// space, neither "," nor ";" (which would break the save's code list).
bool IsStorableCode(std::string_view code);
/// Appends "task,code;". Any other code than IsStorableCode allows is refused and logged.
bool AddActivationCode(SaveData& save, int32_t taskId, std::string_view code);
/// Rewrites getAdTask whole from `counts`, in their order.
void WriteAdTaskCounts(SaveData& save, const AdTaskCounts& counts);

}  // namespace parkour
