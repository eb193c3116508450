#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "http/http_request.h"

namespace engine {
class AppContext;
}

namespace http {

/// Form fields in the order they are sent.
using FormFields = std::vector<std::pair<std::string, std::string>>;

/// Limits applied to each request when it starts.
struct HttpSettings {
    /// Largest reply body accepted, in bytes (decoded). A longer one fails the request with an
    /// error; it never reads as a cut-off success. Default 4 MiB.
    std::size_t maxBodyBytes = 4u * 1024u * 1024u;
    /// Seconds allowed to connect (name lookup and TLS included). Default 10.
    double connectTimeoutSeconds = 10;
    /// Seconds allowed for the whole request, from start to last byte. Default 30.
    double transferTimeoutSeconds = 30;
    /// Redirects followed before the request fails; each one must stay on http or https. Default 5.
    long maxRedirects = 5;
};

/// What an observer learns of each request that is sent.
struct RequestInfo {
    Method method;
    const std::string& url;
    const FormFields& form;  // empty for a GET
};

/// The HTTP client of an application context: GET and URL-encoded form POST over http and https,
/// without threads of its own and without ever blocking a frame. It polls its transfers once per
/// frame in the engine's Input phase, so a request that completes is seen by the routines and
/// per-frame hooks of that same frame.
///
/// Reached as `engine::AppContext::Current().Single<http::HttpClient>()`. Main thread only.
class HttpClient {
public:
    using Observer = std::function<void(const RequestInfo&)>;

    explicit HttpClient(engine::AppContext& context);
    /// Starts loading what requests need (libcurl) in the background, as the first client does:
    /// for a program that knows early on that it will make requests. Never blocks.
    static void Prepare();
    /// Where the library has loaded meanwhile, sets it up now, on the calling thread (the main
    /// thread, at a moment of the caller's choosing), so that the first request need not. Never
    /// waits; true once it is set up (or has failed to load), false while it is still loading.
    static bool SetUpIfLoaded();
    /// Cancels what is still in flight: requests still held elsewhere read as failed.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Starts a request. A URL that is not http or https, or not a URL at all, is refused: the
    /// request is done at once with a network error and nothing is sent.
    HttpRequest Get(std::string url);
    HttpRequest Post(std::string url, FormFields form);

    /// Applies to requests started afterwards. Non-positive timeouts or a negative redirect
    /// limit are logged and the settings left as they were.
    void SetSettings(const HttpSettings& settings);
    const HttpSettings& Settings() const;

    /// Called for each request as it is sent (refused ones are not sent). Returns an id for
    /// RemoveObserver.
    int AddObserver(Observer observer);
    void RemoveObserver(int id);

    /// Transfers still running.
    std::size_t InFlight() const;

    struct Core;  // the curl side, private to the implementation

private:
    HttpRequest Start(Method method, std::string url, FormFields form);

    std::unique_ptr<Core> core_;
};

}  // namespace http
