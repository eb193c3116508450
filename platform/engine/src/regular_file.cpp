#include "engine/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "file_descriptor.h"

namespace engine {

FileReadResult ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes) {
    FileReadResult result;
    // Non-blocking, so that opening a FIFO returns at once; the check below then refuses it.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.Get() < 0) {
        // A missing folder on the way (or a file in its place) also means there is no such file.
        result.status = errno == ENOENT || errno == ENOTDIR ? FileReadStatus::Missing : FileReadStatus::Failed;
        result.error = errno;
        return result;
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) {
        result.error = errno;
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.status = FileReadStatus::NotRegular;
        return result;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        result.status = FileReadStatus::TooLarge;
        return result;
    }
    // One byte past the cap shows a file that grew while it was read.
    std::string text(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::read(file.Get(), text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.error = errno;
            return result;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
        if (done > maxBytes) {
            result.status = FileReadStatus::TooLarge;
            return result;
        }
        if (done == text.size()) text.resize(std::min(text.size() * 2, maxBytes + 1));
    }
    text.resize(done);
    result.status = FileReadStatus::Read;
    result.text = std::move(text);
    return result;
}

std::string FileReadProblem(const FileReadResult& result, std::size_t maxBytes) {
    switch (result.status) {
        case FileReadStatus::Read:
            return "was read";
        case FileReadStatus::Missing:
            return "does not exist";
        case FileReadStatus::NotRegular:
            return "is not a regular file";
        case FileReadStatus::TooLarge:
            return "is larger than " + std::to_string(maxBytes) + " bytes";
        case FileReadStatus::Failed:
            break;
    }
    return std::string("cannot be read: ") + std::strerror(result.error);
}

}  // namespace engine
