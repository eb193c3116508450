#include "engine/durable_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "file_descriptor.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Temporary files left by a crash ("<name>.tmp" or "<name>.tmp.<pid>-<n>"): whatever they hold
// is stale. Removing them keeps a run of crashes from piling them up; one that cannot be
// removed (a folder with something in it) stays and is simply not used.
void RemoveStaleTemporaries(const fs::path& folder, const std::string& prefix) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name == prefix || name.starts_with(prefix + ".")) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

bool WriteAll(int fd, std::string_view text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

const char* FileWriteStepName(FileWriteStep step) {
    switch (step) {
        case FileWriteStep::CreateFolder:
            return "create the folder of";
        case FileWriteStep::OpenTemporary:
            return "create the temporary file of";
        case FileWriteStep::Write:
            return "write";
        case FileWriteStep::Sync:
            return "sync";
        case FileWriteStep::Rename:
            return "rename the temporary file over";
        case FileWriteStep::SyncFolder:
            return "sync the folder of";
    }
    return "write";
}

FileWriteResult WriteFileDurably(const fs::path& path, std::string_view text, const FileWriteFaults* faults) {
    const fs::path folder = path.parent_path();
    const std::string temporaryPrefix = path.filename().string() + ".tmp";
    fs::path temporary;  // named when it is created
    const auto injected = [faults](FileWriteStep step) { return faults && faults->fails && faults->fails(step); };
    // Runs one step; an injected fault fails it as a system call would, with errno set.
    const auto attempt = [&](FileWriteStep step, auto&& operation) {
        if (injected(step)) {
            errno = faults->error;
            return false;
        }
        errno = 0;
        const bool done = operation();
        if (!done && errno == 0) errno = EIO;
        return done;
    };
    const auto fail = [&](FileWriteStep step) {
        FileWriteResult result{step, errno};
        std::error_code ignored;
        if (!temporary.empty()) fs::remove(temporary, ignored);
        return result;
    };

    std::error_code error;
    if (!attempt(FileWriteStep::CreateFolder, [&] {
            fs::create_directories(folder, error);
            if (error) errno = error.value();
            return !error;
        })) {
        return fail(FileWriteStep::CreateFolder);
    }
    RemoveStaleTemporaries(folder.empty() ? fs::path(".") : folder, temporaryPrefix);
    FileDescriptor file(-1);
    if (!attempt(FileWriteStep::OpenTemporary, [&] {
            // A name of this write's own, created exclusively: a leftover that could not be
            // removed (a folder with something in it) only makes it try the next name.
            static std::atomic<unsigned> serial = 0;
            for (int tries = 0; tries < 100; ++tries) {
                fs::path name = folder / (temporaryPrefix + "." + std::to_string(::getpid()) + "-" + std::to_string(serial++));
                file.Reset(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644));
                if (file.Get() >= 0) {
                    temporary = std::move(name);
                    return true;
                }
                if (errno != EEXIST && errno != EISDIR) return false;
            }
            return false;
        })) {
        return fail(FileWriteStep::OpenTemporary);
    }
    if (faults && faults->shortWrite && injected(FileWriteStep::Write)) {
        WriteAll(file.Get(), text.substr(0, text.size() / 2));
    }
    if (!attempt(FileWriteStep::Write, [&] { return WriteAll(file.Get(), text); })) return fail(FileWriteStep::Write);
    if (!attempt(FileWriteStep::Sync, [&] { return ::fsync(file.Get()) == 0 && file.Close(); })) {
        return fail(FileWriteStep::Sync);
    }
    if (!attempt(FileWriteStep::Rename, [&] { return ::rename(temporary.c_str(), path.c_str()) == 0; })) {
        return fail(FileWriteStep::Rename);
    }
    FileWriteResult result;
    // The new file is in place; a failed folder sync only weakens the guarantee after a power loss.
    if (!attempt(FileWriteStep::SyncFolder, [&] {
            FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            return dir.Get() >= 0 && ::fsync(dir.Get()) == 0;
        })) {
        result.folderSynced = false;
        result.error = errno;
    }
    return result;
}

}  // namespace engine
