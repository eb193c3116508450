#include "metrics.h"

#include <cstdio>

namespace parkour_server {

namespace {

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

}  // namespace

void Metrics::Request(const std::string& route, int status, double seconds) {
    std::lock_guard lock(mutex_);
    ++requests_[{route, status}];
    auto& histogram = latency_[route];
    for (std::size_t i = 0; i < kBuckets.size(); ++i) {
        if (seconds <= kBuckets[i]) ++histogram.buckets[i];
    }
    ++histogram.count;
    histogram.sum += seconds;
}

void Metrics::Draw(const std::string& outcome) {
    std::lock_guard lock(mutex_);
    ++draws_[outcome];
}

std::string Metrics::Text(const std::map<std::int32_t, std::int64_t>* left, const FrontCounts& front) const {
    std::lock_guard lock(mutex_);
    std::string out;
    out += "# HELP parkour_requests_total Requests answered, by route and HTTP status.\n"
           "# TYPE parkour_requests_total counter\n";
    for (const auto& [key, count] : requests_) {
        out += "parkour_requests_total{route=\"" + key.first + "\",status=\"" + std::to_string(key.second) + "\"} " +
               std::to_string(count) + "\n";
    }
    out += "# HELP parkour_request_duration_seconds Time from a request's head to its reply, by route.\n"
           "# TYPE parkour_request_duration_seconds histogram\n";
    for (const auto& [route, histogram] : latency_) {
        const std::string label = "route=\"" + route + "\"";
        for (std::size_t i = 0; i < kBuckets.size(); ++i) {
            out += "parkour_request_duration_seconds_bucket{" + label + ",le=\"" + Number(kBuckets[i]) + "\"} " +
                   std::to_string(histogram.buckets[i]) + "\n";
        }
        out += "parkour_request_duration_seconds_bucket{" + label + ",le=\"+Inf\"} " + std::to_string(histogram.count) + "\n";
        out += "parkour_request_duration_seconds_sum{" + label + "} " + Number(histogram.sum) + "\n";
        out += "parkour_request_duration_seconds_count{" + label + "} " + std::to_string(histogram.count) + "\n";
    }
    out += "# HELP parkour_draws_total Code draws, by outcome.\n"
           "# TYPE parkour_draws_total counter\n";
    for (const char* outcome : {"drawn", "unknown_type", "none_left", "not_recorded"}) {
        const auto found = draws_.find(outcome);
        out += std::string("parkour_draws_total{outcome=\"") + outcome + "\"} " +
               std::to_string(found == draws_.end() ? 0 : found->second) + "\n";
    }
    out += "# HELP parkour_codes_left Codes not handed out yet, by code type.\n"
           "# TYPE parkour_codes_left gauge\n";
    if (left) {
        for (const auto& [type, count] : *left) {
            out += "parkour_codes_left{type=\"" + std::to_string(type) + "\"} " + std::to_string(count) + "\n";
        }
    }
    out += "# HELP parkour_database_up Whether the database answered this scrape.\n"
           "# TYPE parkour_database_up gauge\n"
           "parkour_database_up " + std::string(left ? "1" : "0") + "\n";
    out += "# HELP parkour_connections_open Client connections open now.\n"
           "# TYPE parkour_connections_open gauge\n"
           "parkour_connections_open " + std::to_string(front.open.load()) + "\n";
    out += "# HELP parkour_connections_refused_total Connections closed at once: over the cap per address or in all.\n"
           "# TYPE parkour_connections_refused_total counter\n"
           "parkour_connections_refused_total " + std::to_string(front.refused.load()) + "\n";
    out += "# HELP parkour_connections_timed_out_total Connections closed for a request head or body not sent in time.\n"
           "# TYPE parkour_connections_timed_out_total counter\n"
           "parkour_connections_timed_out_total " + std::to_string(front.timedOut.load()) + "\n";
    return out;
}

}  // namespace parkour_server
