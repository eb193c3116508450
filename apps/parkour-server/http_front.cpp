/*
 * Accepts connections on the first context and deals them out to all contexts in turn, where a
 * Session reads, dispatches and answers one request after another. A Session is kept alive by the
 * handlers of its pending operations and, while a request is handled, by the responder; sessions_
 * holds weak pointers, just so that Stop can reach it. A Session's state is touched on its own
 * context, to which answers and stops from other threads are posted, while mutex_ guards the maps
 * shared by all. Admit counts a connection and the Session's destructor uncounts it through
 * Forget, so the front must outlive its sessions.
 */
#include "http_front.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <optional>

namespace parkour_server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// What a refused request's client may still send after its refusal, read and dropped so that the
// refusal is not lost to a reset.
constexpr std::size_t kMaxDrainBytes = 1 << 20;
constexpr auto kDrainTime = std::chrono::seconds(1);

// Without an Expect field the lookup gives an empty string, which does not match.
bool IsExpectContinue(const http::request_parser<http::string_body>& parser) {
    return beast::iequals(parser.get()[http::field::expect], "100-continue");
}

}  // namespace

// One connection. Control goes from ReadHead through OnHead and perhaps ReadBody to Dispatch, then
// Write, and back to ReadHead on keep-alive. busy_ is true from Dispatch or a refusal until the
// next ReadHead, and tells OnStop which connections still owe a reply.
class HttpFront::Session : public std::enable_shared_from_this<Session> {
public:
    // The buffer's cap leaves room for a full head and body plus 4096 bytes: 8192 + 8192 + 4096 =
    // 20480 with the default limits. Reading past it ends in buffer_overflow, which Failed answers
    // with 413.
    Session(HttpFront& front, tcp::socket socket, std::string peer)
        : front_(front),
          stream_(std::move(socket)),
          buffer_(front.limits_.maxHeaderBytes + front.limits_.maxBodyBytes + 4096),
          peer_(std::move(peer)) {}
    // Runs on whichever thread drops the last reference, and Forget locks mutex_, so the last
    // reference must never be dropped with that mutex held.
    ~Session() { front_.Forget(this, peer_); }

    // Accept runs on the first context, so the first read is moved to the session's own. This
    // cannot be done in the constructor, where shared_from_this does not work yet.
    void Start() {
        asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->ReadHead(); });
    }

    /// On stop: an idle or half-read connection closes now, a busy one after its reply.
    void OnStop() {
        // Posted because busy_ belongs to the session's thread.
        asio::post(stream_.get_executor(), [self = shared_from_this()] {
            if (!self->busy_) self->Close();
        });
    }

private:
    void ReadHead() {
        busy_ = false;
        // Catches a stop that OnStop skipped because the connection was busy, or that came before
        // the session was registered.
        if (front_.stopping_) return Close();
        // A parser reads a single message, so each request gets a new one. buffer_ is kept, as it
        // may already hold the start of the next request.
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(front_.limits_.maxHeaderBytes));
        parser_->body_limit(front_.limits_.maxBodyBytes);
        request_ = HttpRequest{};
        request_.peer = peer_;
        stream_.expires_after(front_.limits_.headTimeout);
        http::async_read_header(stream_, buffer_, *parser_, beast::bind_front_handler(&Session::OnHead, shared_from_this()));
    }

    void OnHead(beast::error_code ec, std::size_t) {
        if (ec) return Failed(ec);
        const auto& head = parser_->get();
        request_.method = std::string(head.method_string());
        request_.target = std::string(head.target());
        request_.contentType = std::string(head[http::field::content_type]);
        request_.received = std::chrono::steady_clock::now();
        // A request without a body, such as a plain GET, is whole here.
        if (parser_->is_done()) return Dispatch();
        // Such a client may hold its body back until it is told to go on. The interim response is
        // shared with the write's handler because it must live until the write ends.
        if (IsExpectContinue(*parser_)) {
            auto proceed = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
            stream_.expires_after(front_.limits_.writeTimeout);
            http::async_write(stream_, *proceed, [self = shared_from_this(), proceed](beast::error_code ec, std::size_t) {
                if (ec) return self->Close();
                self->ReadBody();
            });
            return;
        }
        ReadBody();
    }

    void ReadBody() {
        stream_.expires_after(front_.limits_.bodyTimeout);
        http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return self->Failed(ec);
            self->Dispatch();
        });
    }

    // A read that ended without a whole request.
    void Failed(beast::error_code ec) {
        if (ec == beast::error::timeout) ++front_.counts_.timedOut;
        // Here the client is gone, too slow or cut off by Close, so nothing is sent. Other errors
        // mean it sent something unacceptable, and it is told so.
        if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == asio::error::operation_aborted ||
            ec == asio::error::connection_reset || ec == asio::error::eof || ec == http::error::partial_message) {
            return Close();
        }
        // If the head never became whole, `received` is still zero, and the logged time would
        // count from the clock's epoch.
        if (request_.received == std::chrono::steady_clock::time_point{}) request_.received = std::chrono::steady_clock::now();
        if (ec == http::error::header_limit) return Refuse(431, "request head too large");
        if (ec == http::error::body_limit || ec == http::error::buffer_overflow) return Refuse(413, "request body too large");
        Refuse(400, "malformed request");
    }

    void Refuse(int status, const std::string& why) {
        HttpResponse response;
        response.status = status;
        response.contentType = "text/plain; charset=utf-8";
        response.body = why + "\n";
        response.note = why;
        Write(std::move(response), /*close=*/true);
    }

    void Dispatch() {
        busy_ = true;
        // The handler has no deadline; Write sets a new one for the reply.
        stream_.expires_never();
        request_.body = std::move(parser_->get().body());
        keepAlive_ = parser_->get().keep_alive();
        // The handler gets a copy with the body. request_ keeps the head, which finished_ needs
        // when the reply is written.
        HttpRequest request = request_;
        request_.body.clear();
        // The guard keeps the io_context running while the handler works elsewhere.
        auto guard = std::make_shared<asio::executor_work_guard<asio::any_io_executor>>(stream_.get_executor());
        // The responder may be called on any thread, so the reply is posted back to the session's.
        // By the time the guard is reset, Write has begun an operation that keeps the context
        // running by itself.
        front_.handler_(std::move(request), [self = shared_from_this(), guard](HttpResponse response) {
            asio::post(self->stream_.get_executor(), [self, guard, response = std::move(response)]() mutable {
                self->Write(std::move(response), false);
                guard->reset();
            });
        });
    }

    void Write(HttpResponse response, bool close) {
        // Set for refusals as well, which do not come through Dispatch, so that a stop does not
        // cut them off.
        busy_ = true;
        // Must come before the body is moved into reply_. A reply is thus counted and logged even
        // if writing it then fails.
        front_.finished_(request_, response);
        reply_ = {};
        reply_.version(11);
        reply_.result(static_cast<unsigned>(response.status));
        reply_.set(http::field::content_type, response.contentType);
        reply_.body() = std::move(response.body);
        // After a refusal the rest of the input cannot be trusted to start a new request, so
        // `close` overrides what the client asked for.
        reply_.keep_alive(keepAlive_ && !close && !front_.stopping_);
        reply_.prepare_payload();
        stream_.expires_after(front_.limits_.writeTimeout);
        http::async_write(stream_, reply_, [self = shared_from_this(), close](beast::error_code ec, std::size_t) {
            if (ec) return self->Close();
            if (close) return self->Drain();
            if (!self->reply_.keep_alive()) return self->Close();
            self->ReadHead();
        });
    }

    // After a refusal: no more replies; what the client still sends is read and dropped for a
    // moment, so that closing with unread data does not reset the connection before the client
    // has read its refusal.
    void Drain() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        // Set once for the whole drain: DrainSome does not renew it, so a client that keeps
        // sending is cut off after kDrainTime or once more than 1,048,576 bytes have come.
        stream_.expires_after(kDrainTime);
        DrainSome();
    }
    void DrainSome() {
        stream_.async_read_some(asio::buffer(scratch_), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
            self->drained_ += n;
            if (ec || self->drained_ > kMaxDrainBytes) return self->Close();
            self->DrainSome();
        });
    }

    // Closing ends a pending read or write with an error, whose handler may call Close again; that
    // is harmless, as errors are ignored. The session is destroyed once its last handler is gone.
    void Close() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.close();
    }

    HttpFront& front_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::string peer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    HttpRequest request_;
    http::response<http::string_body> reply_;
    bool keepAlive_ = false;
    bool busy_ = false;
    std::size_t drained_ = 0;
    char scratch_[4096];
};

HttpFront::HttpFront(std::vector<asio::io_context*> contexts, FrontLimits limits, Handler handler, Finished finished)
    : contexts_(std::move(contexts)),
      limits_(limits),
      handler_(std::move(handler)),
      finished_(std::move(finished)),
      acceptor_(*contexts_.front()) {}

HttpFront::~HttpFront() = default;

// Each step runs only if the one before succeeded, so `ec` keeps the first error for the message.
// The port is read back at the end because with port 0 the system picks it.
bool HttpFront::Listen(const std::string& address, int port, std::string& error) {
    beast::error_code ec;
    const auto ip = asio::ip::make_address(address, ec);
    if (ec) {
        error = "\"" + address + "\" is not an IP address";
        return false;
    }
    const tcp::endpoint endpoint(ip, static_cast<unsigned short>(port));
    acceptor_.open(endpoint.protocol(), ec);
    // Lets a restarted server bind while connections of the previous run linger in TIME_WAIT.
    if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        error = "cannot listen on " + address + ":" + std::to_string(port) + ": " + ec.message();
        return false;
    }
    port_ = acceptor_.local_endpoint().port();
    return true;
}

void HttpFront::Start() {
    asio::dispatch(acceptor_.get_executor(), [this] { Accept(); });
}

// One accept is pending at a time, so nextContext_ needs no lock. With two contexts the
// connections go to 0, 1, 0, 1 and so on.
void HttpFront::Accept() {
    auto& context = *contexts_[nextContext_++ % contexts_.size()];
    // The new socket belongs to `context`, but this handler runs on the acceptor's.
    acceptor_.async_accept(context, [this](beast::error_code ec, tcp::socket socket) {
        if (stopping_ || ec == asio::error::operation_aborted) return;
        if (ec) {
            // Out of descriptors and the like: wait a little rather than spin.
            auto timer = std::make_shared<asio::steady_timer>(acceptor_.get_executor(), std::chrono::milliseconds(50));
            // The handler holds the timer, which would otherwise be destroyed, and its wait
            // cancelled, on return.
            timer->async_wait([this, timer](beast::error_code) {
                if (!stopping_) Accept();
            });
            return;
        }
        beast::error_code ignored;
        // If the client has already gone, this is a default endpoint and the connection counts
        // under 0.0.0.0.
        const auto remote = socket.remote_endpoint(ignored);
        std::string peer = remote.address().to_string();
        if (!Admit(peer)) {
            ++counts_.refused;
            socket.close(ignored);
        } else {
            socket.set_option(tcp::no_delay(true), ignored);
            auto session = std::make_shared<Session>(*this, std::move(socket), peer);
            {
                std::lock_guard lock(mutex_);
                sessions_[session.get()] = session;
            }
            session->Start();
        }
        Accept();
    });
}

bool HttpFront::Admit(const std::string& peer) {
    std::lock_guard lock(mutex_);
    // The lookup creates an entry of 0 for a new address; a refusal takes it out again, so
    // perAddress_ holds only addresses with open connections. With a limit of 64 the 65th
    // connection is refused.
    auto& count = perAddress_[peer];
    if (count >= limits_.maxConnectionsPerAddress || counts_.open >= limits_.maxConnections) {
        if (count == 0) perAddress_.erase(peer);
        return false;
    }
    ++count;
    ++counts_.open;
    return true;
}

void HttpFront::Forget(Session* session, const std::string& peer) {
    std::lock_guard lock(mutex_);
    sessions_.erase(session);
    if (auto count = perAddress_.find(peer); count != perAddress_.end() && --count->second <= 0) perAddress_.erase(count);
    --counts_.open;
}

void HttpFront::Stop() {
    if (stopping_.exchange(true)) return;
    asio::post(acceptor_.get_executor(), [this] {
        beast::error_code ignored;
        acceptor_.close(ignored);
    });
    // The sessions are collected under the lock and told after it is released: dropping a last
    // reference runs Forget, which would lock mutex_ again and deadlock.
    std::vector<std::shared_ptr<Session>> open;
    {
        std::lock_guard lock(mutex_);
        for (auto& [key, weak] : sessions_) {
            if (auto session = weak.lock()) open.push_back(std::move(session));
        }
    }
    for (auto& session : open) session->OnStop();
}

}  // namespace parkour_server
