/*
 * Turns each whole request the HTTP front delivers into a reply. The configuration list is
 * answered at once on the network thread, while requests that need the database are posted to the
 * store workers and answered from there through the responder. Start opens the stores, loads the
 * configuration, then creates the workers and the front; Run drives the io_contexts until Stop.
 * Start must have succeeded before Run or Stop, since both use front_ without checking it.
 * Replies, the front's own refusals included, end in Finished, which counts and logs them.
 */
#include "game_server.h"

#include <boost/asio/post.hpp>
#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <thread>

#include "form.h"

namespace parkour_server {

namespace {

// `enity` is pasted in as it stands, so it must already be valid JSON, while `msg` is escaped by
// dump. Envelope(false, 1, "x") gives
// {"status":{"code":1,"msg":"x","success":false},"enity":null}.
std::string Envelope(bool success, int code, const std::string& msg, const std::string& enity = "null") {
    const nlohmann::json status = {{"code", code}, {"msg", msg}, {"success", success}};
    return "{\"status\":" + status.dump() + ",\"enity\":" + enity + "}";
}

// A refusal still travels with HTTP status 200; the client learns of it from the envelope. `extra`
// goes into the note for the log only, never into the reply.
HttpResponse Refusal(int code, const std::string& msg, const std::string& extra = {}) {
    return {200, "application/json; charset=utf-8", Envelope(false, code, msg),
            "refused code " + std::to_string(code) + ": " + msg + extra};
}

HttpResponse Text(int status, const std::string& body, const std::string& note) {
    return {status, "text/plain; charset=utf-8", body, note};
}

// The cast matters where char is signed: there the byte 0xC3 would compare as -61 and pass for
// ASCII.
bool IsAscii(const std::string& text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// Without a '?' find returns npos and substr keeps the whole target; "/code/draw?type=3" gives
// "/code/draw".
std::string PathOf(const std::string& target) { return target.substr(0, target.find('?')); }

bool IsForm(const std::string& contentType) {
    const std::string form = "application/x-www-form-urlencoded";
    if (contentType.size() < form.size()) return false;
    for (std::size_t i = 0; i < form.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(contentType[i])) != form[i]) return false;
    }
    // Parameters may follow the type, as in "...urlencoded; charset=utf-8", but a longer word such
    // as "...urlencodedx" is another type.
    return contentType.size() == form.size() || contentType[form.size()] == ';' || contentType[form.size()] == ' ';
}

}  // namespace

// Members are initialized in the order of their declaration, which this list relies on: contexts_
// reads options_, io_ refers to the first context, and signals_ and config_ run on io_. config_ is
// handed the envelope function, and Handle later sends its reply as it stands.
GameServer::GameServer(ServerOptions options, LogLine log)
    : options_(std::move(options)),
      log_(std::move(log)),
      contexts_([&] {
          std::vector<std::unique_ptr<boost::asio::io_context>> contexts;
          // There is at least one context, since front() is taken below. The hint 1 tells Asio
          // that a single thread will run it.
          for (int i = 0; i < std::max(1, options_.threads); ++i) contexts.push_back(std::make_unique<boost::asio::io_context>(1));
          return contexts;
      }()),
      io_(*contexts_.front()),
      signals_(io_, SIGINT, SIGTERM),
      config_(io_, options_.config, [](const std::string& enity) { return Envelope(true, 0, "ok", enity); }, log_) {}

// The workers' jobs use metrics_ and front_, and front_ is destroyed before workers_, so the
// workers are stopped before any member goes. workers_ is null when Start failed early or was not
// called.
GameServer::~GameServer() {
    if (workers_) workers_->Stop();
}

std::string GameServer::Scramble(const std::string& code, const std::string& key) {
    std::string out = code;
    // An empty key would make the modulo below divide by zero.
    if (key.empty()) return out;
    // XOR undoes itself with the same key: 'A' (0x41) with 'b' (0x62) gives 0x23, and 0x23 with
    // 0x62 gives 0x41 again.
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(out[i] ^ key[i % key.size()]);
    return out;
}

// True means the start may go on, whether or not anything was imported. The first check spares
// reading the files when codes are there; Import is asked for onlyIfEmpty as well, and its
// `imported` decides whether the log line is written.
bool GameServer::ImportIfEmpty(CodeStore& store, std::string& error) {
    bool empty = false;
    if (!store.IsEmpty(empty, error)) return false;
    if (!empty) return true;
    CodeLists codes;
    CodeLists used;
    if (!ReadCodeLists(options_.codes, codes, error)) return false;
    const std::string usedFile = options_.codes + ".used";
    std::error_code ignored;
    // Without a ".used" file `used` stays empty and the import goes on; one that is found but
    // cannot be read fails the start.
    if (std::filesystem::exists(usedFile, ignored) && !ReadCodeLists(usedFile, used, error)) return false;
    bool imported = false;
    CodeStore::ImportCount count;
    if (!store.Import(codes, used, /*onlyIfEmpty=*/true, imported, count, error)) return false;
    if (imported) {
        log_("imported " + std::to_string(count.added) + " codes (" + std::to_string(count.markedUsed) +
             " handed out before) from " + options_.codes);
    }
    return true;
}

bool GameServer::Start(std::string& error) {
    // With an empty key Scramble would return codes unchanged. An ASCII key keeps a scrambled
    // ASCII code below 0x80, so that it stays valid UTF-8, which the JSON dump in Draw requires.
    if (options_.key.empty() || !IsAscii(options_.key)) {
        error = "the key must be a non-empty ASCII text";
        return false;
    }
    std::vector<std::unique_ptr<CodeStore>> stores;
    for (int i = 0; i < std::max(1, options_.dbConnections); ++i) {
        auto store = OpenCodeStore(options_.db, error);
        if (!store) return false;
        // Only the first connection looks for an empty database, before the others are opened.
        if (i == 0 && !ImportIfEmpty(*store, error)) return false;
        stores.push_back(std::move(store));
    }
    if (!config_.Load(error) || !config_.Watch(error)) return false;
    workers_ = std::make_unique<StoreWorkers>(std::move(stores));
    std::vector<boost::asio::io_context*> contexts;
    for (auto& context : contexts_) contexts.push_back(context.get());
    // The front gets plain pointers to the contexts and callbacks holding `this`, so it must not
    // outlive this object.
    front_ = std::make_unique<HttpFront>(
        contexts, options_.limits, [this](HttpRequest&& request, HttpFront::Responder respond) { Handle(std::move(request), std::move(respond)); },
        [this](const HttpRequest& request, const HttpResponse& response) { Finished(request, response); });
    return front_->Listen(options_.listen, options_.port, error);
}

void GameServer::Run() {
    // signals_ has caught both signals since the constructor; one that came before this wait is
    // queued and delivered once io_ runs. When Stop cancels the wait, the handler gets an error
    // and does nothing.
    signals_.async_wait([this](boost::system::error_code ec, int signal) {
        if (ec) return;
        log_(std::string("stopping on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
        Stop();
    });
    // A context without a connection yet must not end before the stop.
    for (auto& context : contexts_) keepRunning_.push_back(boost::asio::make_work_guard(*context));
    // After a Stop that came before Run, the guards just made are dropped again, so that the
    // contexts can end.
    if (stopping_) keepRunning_.clear();
    front_->Start();
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread runs context 0 itself.
    for (std::size_t i = 1; i < contexts_.size(); ++i) threads.emplace_back([this, i] { contexts_[i]->run(); });
    io_.run();
    // A request still with a worker holds a guard on its context, so these threads end only after
    // its reply. The workers must therefore be stopped after the join, not before.
    for (auto& thread : threads) thread.join();
    workers_->Stop();
}

void GameServer::Stop() {
    if (stopping_.exchange(true)) return;
    // keepRunning_ is changed on io_'s thread, the one that filled it in Run, so it needs no lock.
    boost::asio::post(io_, [this] { keepRunning_.clear(); });
    front_->Stop();
    config_.StopWatching();
    // A signal_set may not be used from two threads at once, so the cancel is posted too. The
    // pending wait would otherwise keep io_ running.
    boost::asio::post(io_, [this] {
        boost::system::error_code ignored;
        signals_.cancel(ignored);
    });
}

// Runs on the connection's network thread, so it must not block; each branch answers or passes on
// `respond` once. A known path with the wrong method, such as GET /code/draw, ends in the 404.
void GameServer::Handle(HttpRequest&& request, HttpFront::Responder respond) {
    const std::string path = PathOf(request.target);
    const bool get = request.method == "GET";
    if (get && path == "/config/list") {
        const auto& list = config_.Current();
        if (!list.error.empty()) {
            log_("config/list: " + list.error);
            return respond(Refusal(kNoConfig, "the configuration list is unavailable"));
        }
        return respond({200, "application/json; charset=utf-8", list.reply, "success"});
    }
    if (request.method == "POST" && path == "/code/draw") return Draw(request, std::move(respond));
    if (get && path == "/healthz") {
        // Read here and carried along as a bool, so that the worker's thread does not touch
        // config_.
        const bool configOk = config_.Current().error.empty();
        return workers_->Post([respond = std::move(respond), configOk](CodeStore& store) {
            std::string error;
            if (!store.Ping(error)) return respond(Text(503, "database unavailable\n", "database unavailable"));
            if (!configOk) return respond(Text(503, "configuration list unavailable\n", "configuration list unavailable"));
            respond(Text(200, "ok\n", "ok"));
        });
    }
    if (get && path == "/metrics") {
        return workers_->Post([this, respond = std::move(respond)](CodeStore& store) {
            std::map<std::int32_t, std::int64_t> left;
            std::string error;
            const bool ok = store.Left(left, error);
            // The page is served with status 200 even when the database fails: the counts are then
            // passed as null, and the front's counters still appear.
            respond({200, "text/plain; version=0.0.4; charset=utf-8", metrics_.Text(ok ? &left : nullptr, front_->Counts()),
                     ok ? "ok" : "database unavailable"});
        });
    }
    respond(Text(404, "not found\n", "not found"));
}

void GameServer::Draw(const HttpRequest& request, HttpFront::Responder respond) {
    // The form's fields from the query and, for a form body, the body.
    const auto query = request.target.find('?');
    auto fields = ParseForm(query == std::string::npos ? std::string() : request.target.substr(query + 1));
    if (IsForm(request.contentType)) {
        auto body = ParseForm(request.body);
        // Query and body fields are put together, so a "type" in both counts twice and is refused
        // below.
        fields.insert(fields.end(), body.begin(), body.end());
    }
    int count = 0;
    std::string text;
    for (const auto& [name, value] : fields) {
        if (name == "type") {
            ++count;
            text = value;
        }
    }
    const std::string logged = count > 0 ? " type=" + EscapeForLog(text, 16) : std::string();
    std::int32_t type = 0;
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, type);
    // from_chars skips no spaces and takes no plus sign, and it must consume the whole text: "12"
    // passes, "12x" stops at the x, "99999999999" is out of range. "-3" parses and is left to the
    // store to judge.
    if (count != 1 || text.empty() || ec != std::errc() || ptr != end) {
        return respond(Refusal(kBadForm, "the form needs one decimal \"type\"", logged));
    }
    workers_->Post([this, type, logged, respond = std::move(respond)](CodeStore& store) {
        const auto draw = store.DrawCode(type);
        metrics_.Draw(draw.outcome);
        switch (draw.outcome) {
            case CodeStore::Outcome::Drawn: {
                // The scrambled code goes into the body alone; the note names just the type, so no
                // code reaches the log.
                const nlohmann::json code = {{"type", type}, {"code", Scramble(draw.text, options_.key)}};
                return respond({200, "application/json; charset=utf-8", Envelope(true, 0, "ok", code.dump()), "success" + logged});
            }
            case CodeStore::Outcome::UnknownType:
                return respond(Refusal(kUnknownType, "unknown code type " + std::to_string(type), logged));
            case CodeStore::Outcome::NoneLeft:
                return respond(Refusal(kNoneLeft, "no code left of type " + std::to_string(type), logged));
            case CodeStore::Outcome::NotRecorded:
                log_("code/draw: " + EscapeForLog(draw.text));  // the database's error text, not a code
                return respond(Refusal(kNotRecorded, "no code can be handed out now", logged));
        }
    });
}

// The time runs from the end of the request's head to just before the reply is written, so a slow
// body counts and a slow reader of the reply does not.
void GameServer::Finished(const HttpRequest& request, const HttpResponse& response) {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - request.received).count();
    metrics_.Request(Metrics::RouteOf(PathOf(request.target)), response.status, seconds);
    char elapsed[32];
    std::snprintf(elapsed, sizeof elapsed, " %.3f ms", seconds * 1000);
    // A request refused before its head was whole has no method or target to show.
    const auto shown = [](const std::string& text, std::size_t max) { return text.empty() ? std::string("-") : EscapeForLog(text, max); };
    log_(request.peer + " " + shown(request.method, 16) + " " + shown(request.target, 256) + " " +
         std::to_string(response.status) + " " + EscapeForLog(response.note) + elapsed);
}

}  // namespace parkour_server
