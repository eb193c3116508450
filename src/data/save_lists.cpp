/*
 * Converts the list fields of the save between their stored text and vectors. The readers split
 * the text, parse each piece and log and skip what does not parse, so one damaged piece leaves the
 * others usable. The writers append text in the form the readers expect, except for the ad counts,
 * which are replaced as a whole. Nothing is cached: each read parses the string again.
 */
#include "data/save_lists.h"

#include <algorithm>

#include "data/decimal_text.h"
#include "data/save_data.h"
#include "engine/app_context.h"

namespace parkour {

namespace {

// Takes the log from the current application context, so one must be current whenever a reader
// meets a bad piece.
void ReportBadPiece(std::string_view field, std::string_view piece) {
    engine::AppContext::Current().GetEngine().GetLog().Error("SaveData." + std::string(field) + ": piece '" +
                                                             std::string(piece) + "' is not valid; skipped");
}

// Puts the comma before the new id, so the list never ends in one. Duplicates are not looked for;
// an id added twice is read back twice.
void AppendId(std::string& list, int32_t id) {
    if (!list.empty()) list += ',';
    list += std::to_string(id);
}

}  // namespace

std::vector<int32_t> ReadIdList(std::string_view text, std::string_view field) {
    std::vector<int32_t> ids;
    for (auto piece : SplitDropEmpty(text, ',')) {
        if (auto id = ParseInt32(piece)) {
            ids.push_back(*id);
        } else {
            ReportBadPiece(field, piece);
        }
    }
    return ids;
}

std::vector<int32_t> ReadActorIds(const SaveData& save) {
    return ReadIdList(save.getActor, "getActor");
}
std::vector<int32_t> ReadSkinIds(const SaveData& save) {
    return ReadIdList(save.getSkin, "getSkin");
}
std::vector<int32_t> ReadTaskIds(const SaveData& save) {
    return ReadIdList(save.task, "task");
}

std::vector<ActivationEntry> ReadActivationCodes(const SaveData& save) {
    std::vector<ActivationEntry> entries;
    for (auto entry : SplitDropEmpty(save.activationCode, ';')) {
        const auto pieces = SplitDropEmpty(entry, ',');
        // An entry made of commas alone has no pieces, so pieces[0] must not be touched then.
        const auto taskId = pieces.empty() ? std::nullopt : ParseInt32(pieces[0]);
        // "7,AB" gives task 7 with code "AB"; "7," has one piece and "x,AB" no number, so both are
        // skipped.
        if (pieces.size() < 2 || !taskId) {
            ReportBadPiece("activationCode", entry);
            continue;
        }
        entries.push_back({*taskId, std::string(pieces[1])});
    }
    return entries;
}

AdTaskCounts ReadAdTaskCounts(const SaveData& save) {
    AdTaskCounts counts;
    for (auto entry : SplitDropEmpty(save.getAdTask, ';')) {
        const auto pieces = SplitDropEmpty(entry, ',');
        const auto id = pieces.size() >= 2 ? ParseInt32(pieces[0]) : std::nullopt;
        const auto count = pieces.size() >= 2 ? ParseInt32(pieces[1]) : std::nullopt;
        if (!id || !count) {
            ReportBadPiece("getAdTask", entry);
            continue;
        }
        counts.emplace_back(*id, *count);
    }
    return counts;
}

void AddActor(SaveData& save, int32_t roleId) {
    AppendId(save.getActor, roleId);
}
void AddSkin(SaveData& save, int32_t skinId) {
    AppendId(save.getSkin, skinId);
}
void AddTask(SaveData& save, int32_t taskId) {
    // Unlike AppendId this ends each id with a comma; the reader drops the empty piece after the
    // last one.
    save.task += std::to_string(taskId) + ",";
}

bool IsStorableCode(std::string_view code) {
    if (code.empty() || code.size() > kMaxCodeLength) return false;
    // The range test also refuses bytes outside ASCII, whether char is signed (they are negative)
    // or unsigned (they lie above '~').
    return std::all_of(code.begin(), code.end(), [](char c) { return c > ' ' && c <= '~' && c != ',' && c != ';'; });
}

bool AddActivationCode(SaveData& save, int32_t taskId, std::string_view code) {
    // Checked before anything is appended: a ';' inside a code would split its entry in two on the
    // next read.
    if (!IsStorableCode(code)) {
        engine::AppContext::Current().GetEngine().GetLog().Error(
            "activation code for task " + std::to_string(taskId) + " is not 1 to " + std::to_string(kMaxCodeLength) +
            " printable ASCII characters without white space, ',' or ';' (it has " + std::to_string(code.size()) +
            " bytes); not stored");
        return false;
    }
    save.activationCode += std::to_string(taskId) + "," + std::string(code) + ";";
    return true;
}

void WriteAdTaskCounts(SaveData& save, const AdTaskCounts& counts) {
    std::string text;
    for (const auto& [id, count] : counts) text += std::to_string(id) + "," + std::to_string(count) + ";";
    save.getAdTask = std::move(text);
}

}  // namespace parkour
