#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <string>

#include "code_store.h"
#include "http_front.h"

namespace parkour_server {

/// Counters of the server for GET /metrics, in the Prometheus text format. Any thread, without a
/// lock: every request counts itself.
class Metrics {
public:
    /// The routes counted apart; every other path counts as "other".
    static constexpr std::array<const char*, 5> kRoutes{"/config/list", "/code/draw", "/healthz", "/metrics", "other"};
    /// The HTTP statuses the server answers with; any other counts as the last.
    static constexpr std::array<int, 8> kStatuses{200, 400, 404, 413, 431, 500, 503, 0};
    /// Seconds, the upper bounds of the latency histogram's buckets.
    static constexpr std::array<double, 12> kBuckets{0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                     0.05,   0.1,   0.25,   0.5,   1.0,  2.5};

    /// The index in kRoutes of a request's path.
    static std::size_t RouteOf(const std::string& path);

    /// One reply.
    void Request(std::size_t route, int status, double seconds);
    void Draw(CodeStore::Outcome outcome);

    /// The whole exposition; `left` is codes not handed out by type, absent when the database
    /// did not answer.
    std::string Text(const std::map<std::int32_t, std::int64_t>* left, const FrontCounts& front) const;

private:
    struct Route {
        std::array<std::atomic<std::uint64_t>, kStatuses.size()> statuses{};
        std::array<std::atomic<std::uint64_t>, kBuckets.size()> buckets{};
        std::atomic<std::uint64_t> count{0};
        std::atomic<std::uint64_t> nanoseconds{0};
    };

    std::array<Route, kRoutes.size()> routes_;
    std::array<std::atomic<std::uint64_t>, 4> draws_{};
};

}  // namespace parkour_server
