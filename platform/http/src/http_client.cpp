/*
 * Runs HTTP GETs and form POSTs through libcurl's multi interface without blocking on the network.
 * Start checks the URL, configures an easy handle bound to a Transfer and adds it to the one multi
 * handle. The frame hook then calls Poll, which drives the running transfers and passes ended ones
 * to Finish, where the result is stored for the request's handle to read. The client, its hook and
 * the transfers share Core. A transfer leaves Core through Detach, whether it ended, lost its last
 * handle or outlived the client. Failures are reported in the Transfer's error text.
 */
#include "http/http_client.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "curl_library.h"
#include "engine/app_context.h"
#include "transfer.h"

namespace http {

using detail::CurlLibrary;
using detail::Transfer;

namespace {

constexpr const char* kAllowedProtocols = "http,https";

/// Why `url` may not be requested, or nothing when it is an http or https URL.
std::optional<std::string> RefuseUrl(const CurlLibrary& curl, const std::string& url) {
    CURLU* parsed = curl.url();
    if (parsed == nullptr) return "out of memory";
    std::optional<std::string> why;
    CURLUcode rc = curl.urlSet(parsed, CURLUPART_URL, url.c_str(), 0);
    char* scheme = nullptr;
    if (rc == CURLUE_OK) rc = curl.urlGet(parsed, CURLUPART_SCHEME, &scheme, 0);
    if (rc != CURLUE_OK) {
        why = std::string("not a valid URL (") + curl.urlStrerror(rc) + ")";
    } else {
        std::string lower(scheme);
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower != "http" && lower != "https") why = "only http and https URLs are allowed, not " + lower;
    }
    curl.free(scheme);
    curl.urlCleanup(parsed);
    return why;
}

// Called by curl from inside multiPerform, once for each piece of the reply, so a body may be
// built up over many frames.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    // Compares with the room left, so the sum cannot overflow: with a limit of 100 and 90 bytes
    // held, a piece of 10 fits and one of 11 ends the transfer. The min keeps the unsigned
    // subtraction from wrapping below zero.
    if (length > transfer->maxBodyBytes - std::min(transfer->maxBodyBytes, transfer->body.size())) {
        transfer->bodyTooLarge = true;
        return 0;  // anything but `length` makes curl end the transfer with an error
    }
    transfer->body.append(data, length);
    return length;
}

/// name=value pairs joined by '&', each part percent-encoded by curl.
std::optional<std::string> EncodeForm(const CurlLibrary& curl, CURL* easy, const FormFields& form) {
    // The pairs q="a b" and n="1&2" become q=a%20b&n=1%262, so a separator inside a value cannot
    // be taken for one between pairs. Nothing is returned if curl fails to escape any part.
    std::string encoded;
    auto append = [&](const std::string& text) {
        char* escaped = curl.easyEscape(easy, text.data(), static_cast<int>(text.size()));
        if (escaped == nullptr) return false;
        encoded += escaped;
        curl.free(escaped);
        return true;
    };
    for (const auto& [name, value] : form) {
        if (!encoded.empty()) encoded += '&';
        if (!append(name)) return std::nullopt;
        encoded += '=';
        if (!append(value)) return std::nullopt;
    }
    return encoded;
}

// Adds a half so that the cast rounds to the nearest millisecond instead of cutting off: 0.0296 s
// gives 30, not 29.
long Milliseconds(double seconds) { return static_cast<long>(seconds * 1000.0 + 0.5); }

}  // namespace

struct HttpClient::Core {
    explicit Core(engine::Engine& engine) : engine(engine) {}

    engine::Engine& engine;
    const CurlLibrary* curl = nullptr;  // set with `multi` by the first request
    CURLM* multi = nullptr;
    bool unavailable = false;  // libcurl did not load or start: every request fails
    int frameHook = 0;
    HttpSettings settings;
    // Plain pointers that keep no transfer alive; the Transfer destructor detaches itself, so none
    // is left dangling here.
    std::vector<Transfer*> live;  // attached to `multi`, in start order
    std::vector<std::pair<int, Observer>> observers;
    int nextObserverId = 1;
    bool pollFailing = false;  // log a failing multi handle once, not every frame

    /// libcurl and the multi handle, set up by the first request (waiting for the load begun when
    /// the client was made); false, logged once, when they cannot be.
    bool Ready() {
        // A non-null `multi` means that `curl` is set too. Failure is remembered in `unavailable`,
        // so later requests fail at once without another attempt or log line.
        if (multi != nullptr) return true;
        if (unavailable) return false;
        std::string error;
        curl = detail::Curl(error);
        if (curl != nullptr) multi = curl->multiInit();
        if (multi == nullptr) {
            unavailable = true;
            engine.GetLog().Error("http: libcurl could not start (" + (curl != nullptr ? std::string("no multi handle") : error) +
                                  "); every request fails");
        }
        return multi != nullptr;
    }

    /// Takes the transfer off the multi handle and frees its curl side.
    void Detach(Transfer& transfer) {
        // The order matters: curl wants an easy handle taken off the multi handle before it is
        // cleaned up, and the POST body may go only after that, since curl reads it in place.
        curl->multiRemoveHandle(multi, transfer.easy);
        curl->easyCleanup(transfer.easy);
        transfer.easy = nullptr;
        transfer.core = nullptr;
        transfer.postBody = {};
        std::erase(live, &transfer);
    }

    // Stores the outcome, then detaches; the status must be read first because Detach frees the
    // easy handle. A transfer that broke off after its headers can have both a status and an
    // error, and its partial body is dropped.
    void Finish(Transfer& transfer, CURLcode result) {
        curl->easyGetinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &transfer.status);
        if (result != CURLE_OK) {
            // The limit shows up in two ways: WriteBody stops a body that grows too large, or curl
            // refuses one whose announced length already exceeds it.
            if (transfer.bodyTooLarge || result == CURLE_FILESIZE_EXCEEDED) {
                transfer.error = "reply body larger than " + std::to_string(transfer.maxBodyBytes) + " bytes";
            } else {
                transfer.error = transfer.errorBuffer[0] != '\0' ? transfer.errorBuffer : curl->easyStrerror(result);
            }
            transfer.body.clear();
        }
        transfer.done = true;
        Detach(transfer);
    }

    void Poll() {
        // Before the first request `curl` and `multi` are still null, and this return keeps them
        // from being used.
        if (live.empty()) return;
        int running = 0;
        const CURLMcode rc = curl->multiPerform(multi, &running);
        if (rc != CURLM_OK) {
            // The transfers stay attached and are tried again next frame; a later success resets
            // the flag, so a new run of failures is logged again.
            if (!pollFailing) engine.GetLog().Error(std::string("http: polling failed: ") + curl->multiStrerror(rc));
            pollFailing = true;
            return;
        }
        pollFailing = false;
        int queued = 0;
        while (CURLMsg* message = curl->multiInfoRead(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            // The message dies with the handle's removal: copy what is needed first.
            CURL* easy = message->easy_handle;
            const CURLcode result = message->data.result;
            char* user = nullptr;
            curl->easyGetinfo(easy, CURLINFO_PRIVATE, &user);
            // The private pointer is the Transfer that Start stored on the handle. Finish removes
            // that handle, so neither `message` nor `easy` may be used afterwards.
            if (user != nullptr) Finish(*reinterpret_cast<Transfer*>(user), result);
        }
    }
};

namespace detail {

Transfer::~Transfer() {
    // The last handle went while the transfer was still running: cancel it.
    if (core != nullptr) core->Detach(*this);
}

}  // namespace detail

HttpClient::HttpClient(engine::AppContext& context) : core_(std::make_unique<Core>(context.GetEngine())) {
    detail::LoadCurlSoon();
    core_->frameHook = core_->engine.AddFrameHook(engine::FramePhase::Input, [core = core_.get()] { core->Poll(); });
}

HttpClient::~HttpClient() {
    // The hook holds a plain pointer to Core, so it has to go before Core does.
    core_->engine.RemoveFrameHook(core_->frameHook);
    // A copy, because Detach erases from the list being walked. Requests that outlive the client
    // then read as done with an error, and with `core` cleared their destructors no longer reach
    // for it.
    const auto live = core_->live;
    for (Transfer* transfer : live) {
        core_->Detach(*transfer);
        transfer->done = true;
        transfer->error = "the HTTP client was shut down";
        transfer->body.clear();
    }
    if (core_->multi != nullptr) core_->curl->multiCleanup(core_->multi);
}

void HttpClient::Prepare() { detail::LoadCurlSoon(); }

bool HttpClient::SetUpIfLoaded() { return detail::SetUpCurlIfLoaded(); }

HttpRequest HttpClient::Get(std::string url) { return Start(Method::Get, std::move(url), {}); }

HttpRequest HttpClient::Post(std::string url, FormFields form) {
    return Start(Method::Post, std::move(url), std::move(form));
}

HttpRequest HttpClient::Start(Method method, std::string url, FormFields form) {
    auto transfer = std::make_shared<Transfer>(method, std::move(url));
    // A refused request is still an ordinary handle, already done and with its reason set; it was
    // never attached, and observers are not told of it.
    auto refuse = [&](std::string why) {
        transfer->done = true;
        transfer->error = std::move(why);
        return HttpRequest(transfer);
    };
    // The first request can block here until libcurl has loaded.
    if (!core_->Ready()) return refuse("the HTTP client is not available");
    const CurlLibrary& curl = *core_->curl;
    if (auto why = RefuseUrl(curl, transfer->url)) return refuse(*why);

    CURL* easy = curl.easyInit();
    if (easy == nullptr) return refuse("out of memory");
    const HttpSettings& settings = core_->settings;
    transfer->maxBodyBytes = settings.maxBodyBytes;
    bool ok = true;
    // After one failure the remaining options are skipped. The setter is a variadic C function
    // that converts nothing, so each value must already have the type curl expects, such as 1L for
    // a switch.
    auto set = [&](CURLoption option, auto value) { ok = ok && curl.easySetopt(easy, option, value) == CURLE_OK; };
    set(CURLOPT_URL, transfer->url.c_str());
#if LIBCURL_VERSION_NUM >= 0x075500
    set(CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
    set(CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
#else
    set(CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    set(CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, settings.maxRedirects);
    set(CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(settings.connectTimeoutSeconds));
    set(CURLOPT_TIMEOUT_MS, Milliseconds(settings.transferTimeoutSeconds));
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.maxBodyBytes));
    set(CURLOPT_NOSIGNAL, 1L);  // timeouts must not raise signals in the game's process
    set(CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    set(CURLOPT_WRITEFUNCTION, &WriteBody);
    set(CURLOPT_WRITEDATA, transfer.get());
    set(CURLOPT_PRIVATE, transfer.get());
    if (method == Method::Post) {
        if (auto encoded = EncodeForm(curl, easy, form)) {
            transfer->postBody = std::move(*encoded);
        } else {
            ok = false;
        }
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->postBody.size()));
        set(CURLOPT_POSTFIELDS, transfer->postBody.c_str());
    }
    // A setting that did not take (the protocol limits above all) must not go out half-configured.
    if (!ok || curl.multiAddHandle(core_->multi, easy) != CURLM_OK) {
        // The Transfer does not know this handle yet, so its destructor would not free it.
        curl.easyCleanup(easy);
        return refuse("the request could not be set up");
    }
    transfer->easy = easy;
    transfer->core = core_.get();
    core_->live.push_back(transfer.get());

    // Observers run before Start returns and before any data is sent, as only Poll drives the
    // transfer. One added during these calls first hears of the next request.
    const auto observers = core_->observers;  // an observer may remove itself
    const RequestInfo info{method, transfer->url, form};
    for (const auto& [id, observer] : observers) core_->engine.Guard("http observer", [&] { observer(info); });
    return HttpRequest(transfer);
}

void HttpClient::SetSettings(const HttpSettings& settings) {
    // Written as !(x > 0) so that NaN is rejected as well. One bad value leaves all the settings
    // as they were.
    if (!(settings.connectTimeoutSeconds > 0) || !(settings.transferTimeoutSeconds > 0) || settings.maxRedirects < 0) {
        core_->engine.GetLog().Error("http: timeouts must be positive and the redirect limit not negative; settings unchanged");
        return;
    }
    // Requests already started keep the limits they were given.
    core_->settings = settings;
}

const HttpSettings& HttpClient::Settings() const { return core_->settings; }

int HttpClient::AddObserver(Observer observer) {
    core_->observers.emplace_back(core_->nextObserverId, std::move(observer));
    // Ids count up from 1 and are not reused, so removing an old id cannot hit a newer observer.
    return core_->nextObserverId++;
}

void HttpClient::RemoveObserver(int id) {
    std::erase_if(core_->observers, [id](const auto& entry) { return entry.first == id; });
}

std::size_t HttpClient::InFlight() const { return core_->live.size(); }

}  // namespace http
