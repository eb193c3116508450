#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <string>

#include "http/http_client.h"

namespace http::detail {

/// The state behind one HttpRequest handle. While `core` is set the transfer is attached to the
/// client's multi handle and `easy` is live; finishing, cancelling or the client going away
/// frees `easy` and clears `core`.
struct Transfer {
    Transfer(Method method, std::string url) : method(method), url(std::move(url)) {}
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    Method method;
    std::string url;
    std::string postBody;  // curl reads it in place during the transfer
    std::size_t maxBodyBytes = 0;

    HttpClient::Core* core = nullptr;
    CURL* easy = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool bodyTooLarge = false;

    bool done = false;
    long status = 0;
    std::string error;
    std::string body;
};

}  // namespace http::detail
