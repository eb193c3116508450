/*
 * Owns one file descriptor and closes it at most once, with a negative value standing for none.
 */
#pragma once

#include <unistd.h>

namespace engine {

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
        // Cleared even when close fails, as the number may already belong to another file.
        fd_ = -1;
        return closed;
    }

  private:
    int fd_;
};

}  // namespace engine
