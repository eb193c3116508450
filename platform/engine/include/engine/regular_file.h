#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

/// What reading a small file found.
enum class FileReadStatus { Read, Missing, NotRegular, TooLarge, Failed };

struct FileReadResult {
    FileReadStatus status = FileReadStatus::Failed;
    std::string text;  // the whole file when status is Read
    int error = 0;     // errno of a Failed read

    explicit operator bool() const { return status == FileReadStatus::Read; }
};

/// Reads the file at `path` whole when it is a regular file (links followed) of at most
/// `maxBytes`. Anything else is refused without waiting on it or reading it: a folder, a FIFO
/// (opening one for reading would wait for a writer), a device such as /dev/zero (which never
/// ends). Logs nothing; the caller says what a refusal means.
FileReadResult ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

/// The refusal as a log line says it after the path: "is not a regular file".
std::string FileReadProblem(const FileReadResult& result, std::size_t maxBytes);

}  // namespace engine
