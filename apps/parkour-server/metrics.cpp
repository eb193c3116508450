/*
 * Counts requests, latencies and draw outcomes in atomic counters and prints them as Prometheus
 * text. A request's path becomes a route index through RouteOf, and Request then uses that index
 * for its status, bucket, count and time. Draw counts apart from the routes. Text reads the same
 * counters without stopping writers, and adds the stock of codes and the connection figures that
 * its caller hands in. Increments are relaxed because no other data depends on their order, so a
 * scrape may fall between two increments of one request.
 */
#include "metrics.h"

#include <cstdio>

namespace parkour_server {

namespace {

// Indexed by the numeric value of CodeStore::Outcome, like draws_: the order here must follow the
// enum, and a new outcome needs a place in both arrays.
constexpr std::array<const char*, 4> kOutcomes{"drawn", "unknown_type", "none_left", "not_recorded"};

// %.9g drops trailing zeros, so 0.0025 prints as "0.0025" and 1.0 as "1". The longest result fits
// well within 32 characters.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

}  // namespace

// Compares the whole path, so "/healthz" gives 2 but "/healthz/" gives 4. The last entry is never
// compared: it is the fallback, which keeps the number of route labels fixed whatever clients ask
// for.
std::size_t Metrics::RouteOf(const std::string& path) {
    for (std::size_t i = 0; i + 1 < kRoutes.size(); ++i) {
        if (path == kRoutes[i]) return i;
    }
    return kRoutes.size() - 1;
}

// `route` must come from RouteOf, since the index is not checked, and `seconds` must not be
// negative, since it is converted to an unsigned number.
void Metrics::Request(std::size_t route, int status, double seconds) {
    auto& counts = routes_[route];
    std::size_t index = 0;
    while (index + 1 < kStatuses.size() && kStatuses[index] != status) ++index;
    counts.statuses[index].fetch_add(1, std::memory_order_relaxed);
    // Cumulative buckets are summed when read; each request counts in its own bucket only.
    std::size_t bucket = 0;
    while (bucket < kBuckets.size() && seconds > kBuckets[bucket]) ++bucket;
    // A bound belongs to its own bucket: 0.003 and 0.005 both count under 0.005. A request slower
    // than 2.5 fits no bucket and shows only in `count`, which Text prints as +Inf.
    if (bucket < kBuckets.size()) counts.buckets[bucket].fetch_add(1, std::memory_order_relaxed);
    counts.count.fetch_add(1, std::memory_order_relaxed);
    counts.nanoseconds.fetch_add(static_cast<std::uint64_t>(seconds * 1e9), std::memory_order_relaxed);
}

void Metrics::Draw(CodeStore::Outcome outcome) { draws_[static_cast<std::size_t>(outcome)].fetch_add(1, std::memory_order_relaxed); }

std::string Metrics::Text(const std::map<std::int32_t, std::int64_t>* left, const FrontCounts& front) const {
    std::string out;
    out += "# HELP parkour_requests_total Requests answered, by route and HTTP status.\n"
           "# TYPE parkour_requests_total counter\n";
    for (std::size_t route = 0; route < kRoutes.size(); ++route) {
        for (std::size_t status = 0; status < kStatuses.size(); ++status) {
            const auto count = routes_[route].statuses[status].load(std::memory_order_relaxed);
            // A pair of route and status appears only once it has been counted.
            if (count == 0) continue;
            const std::string code = kStatuses[status] ? std::to_string(kStatuses[status]) : "other";
            out += std::string("parkour_requests_total{route=\"") + kRoutes[route] + "\",status=\"" + code + "\"} " +
                   std::to_string(count) + "\n";
        }
    }
    out += "# HELP parkour_request_duration_seconds Time from a request's head to its reply, by route.\n"
           "# TYPE parkour_request_duration_seconds histogram\n";
    for (std::size_t route = 0; route < kRoutes.size(); ++route) {
        const auto& counts = routes_[route];
        const auto total = counts.count.load(std::memory_order_relaxed);
        if (total == 0) continue;
        const std::string label = std::string("route=\"") + kRoutes[route] + "\"";
        // Turns separate buckets into the running sums the format wants: counts of 2, 0 and 5
        // print as 2, 2 and 7.
        std::uint64_t cumulative = 0;
        for (std::size_t i = 0; i < kBuckets.size(); ++i) {
            cumulative += counts.buckets[i].load(std::memory_order_relaxed);
            out += "parkour_request_duration_seconds_bucket{" + label + ",le=\"" + Number(kBuckets[i]) + "\"} " +
                   std::to_string(cumulative) + "\n";
        }
        // The same loaded `total` serves +Inf and _count, so the two agree even while requests are
        // being counted.
        out += "parkour_request_duration_seconds_bucket{" + label + ",le=\"+Inf\"} " + std::to_string(total) + "\n";
        out += "parkour_request_duration_seconds_sum{" + label + "} " +
               Number(static_cast<double>(counts.nanoseconds.load(std::memory_order_relaxed)) / 1e9) + "\n";
        out += "parkour_request_duration_seconds_count{" + label + "} " + std::to_string(total) + "\n";
    }
    out += "# HELP parkour_draws_total Code draws, by outcome.\n"
           "# TYPE parkour_draws_total counter\n";
    // Printed even at zero, unlike the request counters, so every outcome has a series from the
    // start.
    for (std::size_t i = 0; i < kOutcomes.size(); ++i) {
        out += std::string("parkour_draws_total{outcome=\"") + kOutcomes[i] + "\"} " +
               std::to_string(draws_[i].load(std::memory_order_relaxed)) + "\n";
    }
    out += "# HELP parkour_codes_left Codes not handed out yet, by code type.\n"
           "# TYPE parkour_codes_left gauge\n";
    // Without an answer from the database no stock is printed, rather than a false zero;
    // parkour_database_up tells the two cases apart.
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
