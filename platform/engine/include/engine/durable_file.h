#pragma once

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace engine {

/// The steps of writing a file durably, in order.
enum class FileWriteStep { CreateFolder, OpenTemporary, Write, Sync, Rename, SyncFolder };

/// The step as a log line says it: "cannot <name> <path>".
const char* FileWriteStepName(FileWriteStep step);

/// Test seam: when `fails` returns true for a step, that step fails as a system call would, with
/// errno `error`; with `shortWrite` a failing Write first puts half the text in the file, as a
/// disk filling up does.
struct FileWriteFaults {
    std::function<bool(FileWriteStep)> fails;
    int error = EIO;
    bool shortWrite = false;
};

struct FileWriteResult {
    std::optional<FileWriteStep> failed;  // the step that failed; the old file is as it was
    int error = 0;                        // its errno
    bool folderSynced = true;             // false: the file is in place, the rename not yet on disk

    explicit operator bool() const { return !failed; }
};

/// Writes `text` as the file at `path` so that a crash or power loss leaves the old file or the
/// new one: a temporary file beside it, "<name>.tmp.<pid>-<n>", is written, synced and renamed
/// over it, then the folder is synced. Temporary files that crashes left beside it are removed
/// first; one that cannot be removed never blocks the write, which picks a name of its own. On
/// a failure the temporary file is removed. One writer per file at a time. Logs nothing; the
/// caller says what a failure means.
FileWriteResult WriteFileDurably(const std::filesystem::path& path, std::string_view text,
                                 const FileWriteFaults* faults = nullptr);

}  // namespace engine
