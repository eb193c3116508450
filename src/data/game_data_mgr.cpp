#include "data/game_data_mgr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "data/save_data.h"
#include "data/serialize_json_conf.h"
#include "engine/app_context.h"

namespace parkour {

namespace fs = std::filesystem;

namespace {

const char* StepName(SaveWriteStep step) {
    switch (step) {
        case SaveWriteStep::CreateFolder:
            return "create the folder of";
        case SaveWriteStep::OpenTemporary:
            return "create the temporary file of";
        case SaveWriteStep::Write:
            return "write";
        case SaveWriteStep::Sync:
            return "sync";
        case SaveWriteStep::Rename:
            return "rename the temporary file over";
        case SaveWriteStep::SyncFolder:
            return "sync the folder of";
    }
    return "write";
}

/// Closes a descriptor on every path out.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }
    void Reset(int fd) {
        Close();
        fd_ = fd;
    }
    bool Close() {
        if (fd_ < 0) return true;
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        return closed;
    }

  private:
    int fd_;
};

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Per-type hooks of the stored records: the first-start values that a bad field falls back to.
SaveData StoredDefaults(engine::AppContext& context, const SaveData*) {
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
    for (const auto& row : rows) {
        if (!row.is_object()) {
            SetAside(T::TYPE_NAME, "holds a record that is not an object");
            return std::nullopt;
        }
    }
    const T defaults = StoredDefaults(context_, static_cast<const T*>(nullptr));
    std::vector<T> list;
    for (const auto& row : rows) list.push_back(ReadStored(row, defaults, log));
    return list;
}

std::optional<std::string> GameDataMgr::ReadText(const std::string& typeName) {
    auto& log = context_.GetEngine().GetLog();
    const fs::path path = PathOf(typeName);
    std::error_code error;
    const auto status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) return std::nullopt;
    auto unreadable = [&] {
        writeBlocked_ = true;
        log.Error("cannot read " + path.string() + "; it is kept as it is and nothing will be saved");
        return std::nullopt;
    };
    if (status.type() != fs::file_type::regular) return unreadable();
    const auto size = fs::file_size(path, error);
    if (error) return unreadable();
    if (size == 0) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (!(text << in.rdbuf()) || in.bad()) return unreadable();
    return std::move(text).str();
}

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
        if (error) break;
        if (!taken) aside = std::move(candidate);
    }
    if (!aside.empty()) {
        fs::rename(path, aside, error);
    } else if (!error) {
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
    const fs::path folder = path.parent_path();
    const fs::path temporary = path.string() + ".tmp";

    // Runs one step; an injected fault fails it as a system call would, with errno set.
    auto attempt = [this](SaveWriteStep step, auto&& operation) {
        if (Fails(step)) {
            errno = faultError_;
            return false;
        }
        errno = 0;
        const bool done = operation();
        if (!done && errno == 0) errno = EIO;
        return done;
    };
    auto fail = [&](SaveWriteStep step) {
        const int code = errno;
        std::error_code ignored;
        fs::remove(temporary, ignored);
        log.Error(std::string("cannot ") + StepName(step) + " " + path.string() + ": " + std::strerror(code) +
                  "; the previous save is kept");
        return false;
    };

    std::error_code error;
    if (!attempt(SaveWriteStep::CreateFolder, [&] {
            fs::create_directories(folder, error);
            if (error) errno = error.value();
            return !error;
        })) {
        return fail(SaveWriteStep::CreateFolder);
    }
    // A temporary file left by a crash is stale; it never blocks a write.
    fs::remove(temporary, error);
    FileDescriptor file(-1);
    if (!attempt(SaveWriteStep::OpenTemporary, [&] {
            file.Reset(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644));
            return file.Get() >= 0;
        })) {
        return fail(SaveWriteStep::OpenTemporary);
    }
    if (faultShortWrite_ && Fails(SaveWriteStep::Write)) WriteAll(file.Get(), text.substr(0, text.size() / 2));
    if (!attempt(SaveWriteStep::Write, [&] { return WriteAll(file.Get(), text); }))
        return fail(SaveWriteStep::Write);
    if (!attempt(SaveWriteStep::Sync, [&] { return ::fsync(file.Get()) == 0 && file.Close(); })) {
        return fail(SaveWriteStep::Sync);
    }
    if (!attempt(SaveWriteStep::Rename, [&] { return ::rename(temporary.c_str(), path.c_str()) == 0; })) {
        return fail(SaveWriteStep::Rename);
    }
    // The new file is in place; a failed folder sync only weakens the guarantee after a power loss.
    if (!attempt(SaveWriteStep::SyncFolder, [&] {
            FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            return dir.Get() >= 0 && ::fsync(dir.Get()) == 0;
        })) {
        log.Error("cannot sync the folder of " + path.string() + ": " + std::strerror(errno) +
                  "; the save is written");
    }
    return true;
}

template void GameDataMgr::SaveJsonFile<SaveData>(const std::vector<SaveData>&);
template std::optional<std::vector<SaveData>> GameDataMgr::LoadJsonFile<SaveData>();

}  // namespace parkour
