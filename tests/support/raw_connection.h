#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

namespace testing_support {

/// A TCP connection to 127.0.0.1:`port` from the loopback address `from`, for tests that send
/// requests byte by byte, or not at all.
class RawConnection {
public:
    RawConnection(int port, const std::string& from = "127.0.0.1") {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from.c_str(), &local.sin_addr);
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        remote.sin_port = htons(static_cast<std::uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
            throw std::runtime_error("cannot connect from " + from);
        }
    }
    ~RawConnection() { close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    /// False once the server has closed the connection.
    bool Send(const std::string& bytes) { return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size()); }

    /// What arrives within `timeout`, up to the first moment nothing more comes for a little
    /// while; nothing when the server closed the connection (or reset it) without a byte.
    std::optional<std::string> Receive(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::string got;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            const int wait = got.empty() ? static_cast<int>(std::max<long>(left.count(), 0)) : 50;
            pollfd fd{fd_, POLLIN, 0};
            if (poll(&fd, 1, wait) <= 0) return got.empty() ? std::optional<std::string>("") : got;
            char chunk[4096];
            const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0) return got.empty() ? std::nullopt : std::optional<std::string>(got);
            got.append(chunk, static_cast<std::size_t>(n));
        }
    }

    /// Whether the server closes the connection within `timeout`.
    bool ClosedWithin(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd fd{fd_, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (poll(&fd, 1, static_cast<int>(std::max<long>(left.count(), 1))) <= 0) return false;
            char chunk[4096];
            if (recv(fd_, chunk, sizeof chunk, 0) <= 0) return true;
        }
        return false;
    }

private:
    int fd_ = -1;
};

}  // namespace testing_support
