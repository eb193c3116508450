#pragma once

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/routine.h"
#include "http/http_client.h"
#include "net/response_infor.h"

namespace engine {
class AppContext;
class Log;
}  // namespace engine

namespace parkour {

namespace net_detail {

template <class T>
struct IsList : std::false_type {};
template <class T, class A>
struct IsList<std::vector<T, A>> : std::true_type {};

/// Whether `j` has the JSON shape of T. The records' own readers skip what they cannot find,
/// so a record that arrives as a number or a list would otherwise read as all defaults.
template <class T>
bool HasShape(const nlohmann::json& j) {
    if constexpr (IsList<T>::value) {
        if (!j.is_array()) return false;
        for (const auto& element : j) {
            if (!HasShape<typename T::value_type>(element)) return false;
        }
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return j.is_string();
    } else if constexpr (std::is_same_v<T, bool>) {
        return j.is_boolean();
    } else if constexpr (std::is_arithmetic_v<T>) {
        return j.is_number();
    } else {
        return j.is_object();
    }
}

}  // namespace net_detail

/// The client of the game's server. Each request operation returns a routine that sends
/// nothing until it is started (on GameDriver, see net/driver_requests.h); it then logs the
/// URL, sends, waits for the reply across frames, logs the body and hands the envelope's
/// "enity" to the callback only when the envelope reports success. The caller hears nothing
/// of a failure: the log is its only trace.
///
/// Beyond the envelope itself, a reply is refused (one error line, callback not called) when
/// it is not JSON, when a member has the wrong type, when it reports success without an
/// "enity", or when its body is larger than kMaxReplyBytes.
class NetMgr {
public:
    /// The two endpoints answer a handful of short records; anything near this is not them.
    static constexpr std::size_t kMaxReplyBytes = 64 * 1024;

    explicit NetMgr(engine::AppContext& context);
    static NetMgr& Ins();

    template <class T>
    engine::Routine RequestInfoGet(std::string path, std::function<void(T)> callback) {
        const std::string url = RequestUrl(path);
        WriteRequestLine("Get", url);
        http::HttpRequest request = client_.Get(url);
        co_await request;
        if (auto enity = ReadEnity<ResponseInfor<T>, T>(request)) {
            if (callback) callback(std::move(*enity));
        }
    }

    template <class T>
    engine::Routine RequestInfoPost(std::string path, http::FormFields form, std::function<void()> callback) {
        const std::string url = DoRequestHead(path, form);
        http::HttpRequest request = client_.Post(url, std::move(form));
        co_await request;
        DoPostCallBack<T>(path, std::move(callback), request);
    }

    template <class T>
    engine::Routine RequestInfoListPost(std::string path, http::FormFields form, std::function<void()> callback) {
        const std::string url = DoRequestHead(path, form);
        http::HttpRequest request = client_.Post(url, std::move(form));
        co_await request;
        DoPostCallBackList<T>(path, std::move(callback), request);
    }

    template <class T>
    engine::Routine RequestInfoPostCbInfo(std::string path, http::FormFields form, std::function<void(T)> callback) {
        const std::string url = DoRequestHead(path, form);
        http::HttpRequest request = client_.Post(url, std::move(form));
        co_await request;
        DoPostCallBackParam<T>(path, std::move(callback), request);
    }

    /// The payload of a reply `body` from `url`, read as every request reads its reply: nothing
    /// when it is refused (with its log line) or reports failure.
    template <class Envelope, class Payload>
    std::optional<Payload> ReadReply(const std::string& url, const std::string& body) {
        auto enity = AcceptedEnity(url, body);
        if (!enity) return std::nullopt;
        if (!net_detail::HasShape<Payload>(*enity)) {
            RefuseReply(url, "\"enity\" is not the record this request expects");
            return std::nullopt;
        }
        try {
            Envelope envelope;
            envelope.status.success = Status::OK;
            enity->get_to(envelope.enity);
            return std::move(envelope.enity);
        } catch (const std::exception& e) {  // BadReply, or the JSON reader's own type errors
            RefuseReply(url, std::string("\"enity\" does not read as its record: ") + e.what());
            return std::nullopt;
        }
    }

    /// The URL of a POST to `path`, after writing its request line; the form plays no part.
    std::string DoRequestHead(std::string_view path, const http::FormFields& form);

    /// The steps of a POST routine once its request is done: from the reply line to the callback.
    template <class T>
    void DoPostCallBack(std::string_view /*path*/, std::function<void()> callback, const http::HttpRequest& request) {
        if (ReadEnity<ResponseInfor<T>, T>(request) && callback) callback();
    }
    template <class T>
    void DoPostCallBackList(std::string_view /*path*/, std::function<void()> callback, const http::HttpRequest& request) {
        if (ReadEnity<ResponseInforList<T>, std::vector<T>>(request) && callback) callback();
    }
    template <class T>
    void DoPostCallBackParam(std::string_view /*path*/, std::function<void(T)> callback, const http::HttpRequest& request) {
        if (auto enity = ReadEnity<ResponseInfor<T>, T>(request)) {
            if (callback) callback(std::move(*enity));
        }
    }

private:
    static std::string RequestUrl(std::string_view path);
    void WriteRequestLine(std::string_view method, const std::string& url);

    /// The reply line, the envelope and its status: the "enity" of an accepted reply, or nothing
    /// (everything already logged).
    std::optional<nlohmann::json> AcceptedEnity(const std::string& url, const std::string& body);
    void RefuseReply(const std::string& url, std::string_view why);

    /// The payload of a finished request: nothing after a network or HTTP error (logged) or a
    /// refused reply.
    template <class Envelope, class Payload>
    std::optional<Payload> ReadEnity(const http::HttpRequest& request) {
        if (!request.Succeeded()) {
            LogFailedRequest(request);
            return std::nullopt;
        }
        return ReadReply<Envelope, Payload>(request.Url(), request.Body());
    }
    void LogFailedRequest(const http::HttpRequest& request);

    engine::Log& log_;
    http::HttpClient& client_;
};

}  // namespace parkour
