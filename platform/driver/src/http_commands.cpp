/*
 * Registers an observer on an HTTP client that turns each reported request into one JSON output
 * line, and removes it by its id on destruction.
 */
#include "driver/http_commands.h"

#include <nlohmann/json.hpp>

#include "driver/script_driver.h"
#include "http/http_client.h"

namespace driver {

HttpRequestLines::HttpRequestLines(ScriptDriver& driver, http::HttpClient& client) : client_(client) {
    observer_ = client.AddObserver([&driver](const http::RequestInfo& request) {
        nlohmann::ordered_json form = nlohmann::ordered_json::object();
        // Should a name occur twice, it keeps its first position but takes the last value.
        for (const auto& [name, value] : request.form) form[name] = value;
        driver.Emit({{"kind", "http"},
                     {"method", request.method == http::Method::Post ? "POST" : "GET"},
                     {"url", request.url},
                     {"form", std::move(form)}});
    });
}

HttpRequestLines::~HttpRequestLines() { client_.RemoveObserver(observer_); }

}  // namespace driver
