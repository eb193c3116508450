#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "http_front.h"

namespace parkour_server {

/// Counters of the server for GET /metrics, in the Prometheus text format. Any thread.
class Metrics {
public:
    /// Seconds, the upper bounds of the latency histogram's buckets.
    static constexpr std::array<double, 12> kBuckets{0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                     0.05,   0.1,   0.25,   0.5,   1.0,  2.5};

    /// One reply: `route` is a known path or "other".
    void Request(const std::string& route, int status, double seconds);
    /// One draw's outcome: "drawn", "unknown_type", "none_left", "not_recorded".
    void Draw(const std::string& outcome);

    /// The whole exposition; `left` is codes not handed out by type, absent when the database
    /// did not answer.
    std::string Text(const std::map<std::int32_t, std::int64_t>* left, const FrontCounts& front) const;

private:
    struct Histogram {
        std::array<std::uint64_t, kBuckets.size()> buckets{};
        std::uint64_t count = 0;
        double sum = 0;
    };

    mutable std::mutex mutex_;
    std::map<std::pair<std::string, int>, std::uint64_t> requests_;
    std::map<std::string, Histogram> latency_;
    std::map<std::string, std::uint64_t> draws_;
};

}  // namespace parkour_server
