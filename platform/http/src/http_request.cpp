/*
 * Answers questions about a request from the Transfer it shares with the client, where a handle
 * without one counts as done but not succeeded, so that waiting on it ends at once.
 */
#include "http/http_request.h"

#include "transfer.h"

namespace http {

namespace {
// The accessors return references, so these fallbacks must outlive the call.
const std::string kNoRequest = "no request";
const std::string kEmpty;
}  // namespace

bool HttpRequest::Done() const { return !state_ || state_->done; }

long HttpRequest::Status() const { return state_ ? state_->status : 0; }

const std::string& HttpRequest::NetworkError() const { return state_ ? state_->error : kNoRequest; }

const std::string& HttpRequest::Body() const { return state_ ? state_->body : kEmpty; }

// After redirects, 200 or 304 succeeds and 404 does not; a transfer cut off after a 200 fails
// through its error text.
bool HttpRequest::Succeeded() const {
    return state_ && state_->done && state_->error.empty() && state_->status > 0 && state_->status < 400;
}

std::string HttpRequest::ErrorText() const {
    if (!NetworkError().empty()) return NetworkError();
    // A network error has been returned above, so this covers replies that arrived but report
    // failure, such as "HTTP 404".
    if (state_ && state_->done && (state_->status == 0 || state_->status >= 400)) {
        return "HTTP " + std::to_string(state_->status);
    }
    return {};
}

Method HttpRequest::GetMethod() const { return state_ ? state_->method : Method::Get; }

const std::string& HttpRequest::Url() const { return state_ ? state_->url : kEmpty; }

HttpRequest::operator engine::WaitUntil() const { return WaitFor(*this); }

engine::WaitUntil WaitFor(HttpRequest request) {
    // The condition owns a copy: `co_await WaitFor(client.Get(url))` keeps its request alive
    // until the routine resumes or is destroyed.
    return engine::WaitUntil{[request = std::move(request)] { return request.Done(); }};
}

}  // namespace http
