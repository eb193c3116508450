#pragma once

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/durable_file.h"

namespace engine {
class AppContext;
}

namespace parkour {

/// The steps of writing a stored file, in order; named by the failure seam and in log lines.
using SaveWriteStep = engine::FileWriteStep;

/// Mirrors stored records to files "<data folder>/Res/<type name>.json", each one line of
/// {"enity":[...]} and a line break. SaveData is the only type stored this way.
///
/// Writes are atomic: a temporary file in the same folder is written, synced and renamed over
/// the old file, then the folder is synced, so a crash leaves the old or the new file. A file
/// that cannot be read or parsed is never written over: an unparsable one is moved aside to
/// "<name>.corrupt" (with a date and number suffix when that exists), an unreadable one blocks
/// writing for the rest of the process. Failures are logged and leave the old file as it was.
class GameDataMgr {
  public:
    explicit GameDataMgr(engine::AppContext& context);

    static GameDataMgr& Instance();

    /// A stored file larger than this is not read (treated as unreadable); a save is a few
    /// hundred bytes.
    static constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;

    /// Writes `data` as the file of type T, replacing its previous content.
    template <class T>
    void SaveJsonFile(const std::vector<T>& data);
    /// The records of the file of type T; nothing when it is missing, empty or set aside.
    /// Logs the file's path at error level on every call, as a trace.
    template <class T>
    std::optional<std::vector<T>> LoadJsonFile();

    /// The persistent data folder, read once when this instance was made.
    const std::string& filePath() const { return filePath_; }
    std::filesystem::path PathOf(const std::string& typeName) const;

    /// Test seam: when it returns true for a step, that step fails as a system call would, with
    /// errno `error`; with `shortWrite` a failing Write first puts half the text in the file, as a
    /// disk filling up does.
    using FaultInjector = std::function<bool(SaveWriteStep)>;
    void SetFaultInjector(FaultInjector injector, int error = EIO, bool shortWrite = false) {
        faults_ = {std::move(injector), error, shortWrite};
    }

  private:
    bool WriteText(const std::string& typeName, const std::string& text);
    /// Nothing for a missing or empty file, and for one that cannot be read (then writes stop).
    std::optional<std::string> ReadText(const std::string& typeName);
    void SetAside(const std::string& typeName, const std::string& reason);

    engine::AppContext& context_;
    std::string filePath_;
    bool writeBlocked_ = false;  // set when the file on disk holds something we could not read
    engine::FileWriteFaults faults_;
};

}  // namespace parkour
