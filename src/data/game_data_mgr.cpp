/*
 * Loads and saves lists of records as JSON files and avoids overwriting a file whose content it
 * could not use. Loading runs through ReadText, a parse and shape checks, then ReadStored for each
 * row; a failed check hands the file to SetAside. ReadText and SetAside share writeBlocked_ with
 * WriteText: once either sets it, nothing here clears it and later saves are refused. Only loading
 * sets that flag, so a file must be loaded before it is first saved for the protection to work.
 */
#include "data/game_data_mgr.h"

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "data/save_data.h"
#include "data/serialize_json_conf.h"
#include "engine/app_context.h"
#include "engine/regular_file.h"

namespace parkour {

namespace fs = std::filesystem;

namespace {

// Per-type hooks of the stored records: the first-start values that a bad field falls back to.
SaveData StoredDefaults(engine::AppContext& context, const SaveData*) {
    // The unnamed pointer only selects the overload by record type; LoadJsonFile passes null, so
    // it must not be dereferenced.
    return FirstStartSave(context.GetEngine().GetLocalDate().Today());
}
SaveData ReadStored(const nlohmann::json& record, const SaveData& defaults, engine::Log& log) {
    return ReadSaveRecord(record, defaults, log);
}
nlohmann::ordered_json WriteStored(const SaveData& record) {
    return ToOrderedJson(record);
}

}  // namespace

GameDataMgr::GameDataMgr(engine::AppContext& context)
    : context_(context), filePath_(context.GetEngine().GetDataFolder().Path().string()) {}

GameDataMgr& GameDataMgr::Instance() {
    return engine::AppContext::Current().Single<GameDataMgr>();
}

fs::path GameDataMgr::PathOf(const std::string& typeName) const {
    // Joined rather than concatenated: an empty data folder must not turn into the root folder.
    return fs::path(filePath_) / "Res" / (typeName + ".json");
}

template <class T>
void GameDataMgr::SaveJsonFile(const std::vector<T>& data) {
    // ordered_json keeps members in insertion order, where plain json sorts them by key, so the
    // order chosen by ToOrderedJson reaches the file.
    nlohmann::ordered_json records = nlohmann::ordered_json::array();
    for (const auto& record : data) records.push_back(WriteStored(record));
    nlohmann::ordered_json wrapper;
    wrapper[SerializeJsonConf<T>::KEY] = std::move(records);
    // Text that is not UTF-8 is replaced rather than losing the whole write.
    WriteText(T::TYPE_NAME,
              wrapper.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
}

template <class T>
std::optional<std::vector<T>> GameDataMgr::LoadJsonFile() {
    auto& log = context_.GetEngine().GetLog();
    log.Error(PathOf(T::TYPE_NAME).string());
    auto text = ReadText(T::TYPE_NAME);
    if (!text) return std::nullopt;

    // The false turns exceptions off; bad text then comes back as a discarded value.
    auto parsed = nlohmann::json::parse(*text, nullptr, false);
    if (parsed.is_discarded()) {
        SetAside(T::TYPE_NAME, "is not valid JSON");
        return std::nullopt;
    }
    const char* key = SerializeJsonConf<T>::KEY;
    if (!parsed.is_object() || !parsed.contains(key) || !parsed[key].is_array()) {
        SetAside(T::TYPE_NAME, "has no \"enity\" array");
        return std::nullopt;
    }
    const auto& rows = parsed[key];
    // Rows are all checked before the first is converted: one that is not an object sets the whole
    // file aside, rather than giving a shortened list that a later save would write back.
    for (const auto& row : rows) {
        if (!row.is_object()) {
            SetAside(T::TYPE_NAME, "holds a record that is not an object");
            return std::nullopt;
        }
    }
    const T defaults = StoredDefaults(context_, static_cast<const T*>(nullptr));
    // An empty array gives an empty list, not nothing, which is why GameData::Save also tests
    // empty().
    std::vector<T> list;
    for (const auto& row : rows) list.push_back(ReadStored(row, defaults, log));
    return list;
}

std::optional<std::string> GameDataMgr::ReadText(const std::string& typeName) {
    const fs::path path = PathOf(typeName);
    auto file = engine::ReadRegularFile(path, kMaxFileBytes);
    if (file.status == engine::FileReadStatus::Missing) return std::nullopt;
    if (!file) {
        // Something exists at the path but could not be read, so a later save must not replace it.
        writeBlocked_ = true;
        context_.GetEngine().GetLog().Error("cannot read " + path.string() + " (it " +
                                            engine::FileReadProblem(file, kMaxFileBytes) +
                                            "); it is kept as it is and nothing will be saved");
        return std::nullopt;
    }
    // An empty file has no content to keep, so it counts as missing: it is not set aside and may
    // be overwritten.
    if (file.text.empty()) return std::nullopt;
    return std::move(file.text);
}

// Renames the file to the first free name, so that the next save starts a new one. The names tried
// are ".corrupt", then ".corrupt." with the date, then the same with "-2" up to "-999".
void GameDataMgr::SetAside(const std::string& typeName, const std::string& reason) {
    auto& log = context_.GetEngine().GetLog();
    const fs::path path = PathOf(typeName);
    const std::string stamp = path.string() + ".corrupt." + context_.GetEngine().GetLocalDate().TodayText();
    std::error_code error;
    fs::path aside;
    for (int n = 0; n < 1000 && aside.empty(); ++n) {
        fs::path candidate = n == 0   ? path.string() + ".corrupt"
                             : n == 1 ? stamp
                                      : stamp + "-" + std::to_string(n);
        const bool taken = fs::exists(candidate, error);
        // When existence cannot be determined, aside stays empty and error leads to the blocking
        // branch below.
        if (error) break;
        if (!taken) aside = std::move(candidate);
    }
    if (!aside.empty()) {
        fs::rename(path, aside, error);
    } else if (!error) {
        // All 1000 names were taken and no call failed, so an error is supplied to send this case
        // through the same branch.
        error = std::make_error_code(std::errc::file_exists);
    }
    if (error) {
        writeBlocked_ = true;
        log.Error(path.string() + " " + reason + " and cannot be set aside (" + error.message() +
                  "); it is kept as it is and nothing will be saved");
        return;
    }
    log.Error(path.string() + " " + reason + "; kept as " + aside.string() +
              ", starting as on a first start");
}

bool GameDataMgr::WriteText(const std::string& typeName, const std::string& text) {
    auto& log = context_.GetEngine().GetLog();
    const fs::path path = PathOf(typeName);
    if (writeBlocked_) {
        log.Error("not saving " + path.string() + ": the file there could not be read and is kept");
        return false;
    }
    std::error_code error;
    // Asked before the write, since it tells the failure message whether an earlier save existed.
    const bool hadSave = fs::exists(path, error);
    const auto written = engine::WriteFileDurably(path, text, &faults_);
    if (!written) {
        log.Error(std::string("cannot ") + engine::FileWriteStepName(*written.failed) + " " + path.string() + ": " +
                  std::strerror(written.error) + (hadSave ? "; the previous save is kept" : "; nothing is saved yet"));
        return false;
    }
    // The new file is already in place here; only whether the rename survives a crash is
    // uncertain, so this is logged but still counts as success.
    if (!written.folderSynced) {
        log.Error("cannot sync the folder of " + path.string() + ": " + std::strerror(written.error) +
                  "; the save is written");
    }
    return true;
}

// The template bodies live in this file, so another record type needs its instantiations here,
// plus its own StoredDefaults, ReadStored and WriteStored overloads.
template void GameDataMgr::SaveJsonFile<SaveData>(const std::vector<SaveData>&);
template std::optional<std::vector<SaveData>> GameDataMgr::LoadJsonFile<SaveData>();

}  // namespace parkour
