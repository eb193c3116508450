#pragma once

#include <memory>
#include <string>

#include "engine/routine.h"

namespace http {

namespace detail {
struct Transfer;
}

enum class Method { Get, Post };

/// A shared handle to one request. Copies share the request; when the last copy goes (typically
/// with the routine that awaits it, however that routine ends) a transfer still in flight is
/// cancelled and its connection freed. An empty handle reads as a finished, failed request.
///
/// Awaitable from a routine, resuming in the first frame in which the request is done:
///
///     auto request = client.Get(url);
///     co_await request;                 // or co_await http::WaitFor(request)
///     if (request.Succeeded()) Use(request.Body());
class HttpRequest {
public:
    HttpRequest() = default;

    bool Valid() const { return state_ != nullptr; }
    /// Finished: a reply arrived, the transfer failed, or the request was refused up front.
    bool Done() const;
    /// The final HTTP status (after redirects); 0 while none has arrived or when none ever did.
    long Status() const;
    /// Why the transfer failed below HTTP (refused URL, connection, timeout, body too large...);
    /// empty when a reply arrived, whatever its status.
    const std::string& NetworkError() const;
    /// The reply body. Empty after a network error: a cut-off body is never handed out.
    const std::string& Body() const;

    /// Done with a reply whose status is below 400.
    bool Succeeded() const;
    /// The network error, else "HTTP <status>" for an error status, else empty.
    std::string ErrorText() const;

    Method GetMethod() const;
    const std::string& Url() const;

    /// Lets `co_await request` wait for it; the wait keeps the request alive.
    operator engine::WaitUntil() const;  // NOLINT(google-explicit-constructor): the point is co_await

private:
    friend class HttpClient;
    explicit HttpRequest(std::shared_ptr<detail::Transfer> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::Transfer> state_;
};

/// The wait for `request` to be done, for `co_await` in a routine.
engine::WaitUntil WaitFor(HttpRequest request);

}  // namespace http
