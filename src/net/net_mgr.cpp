/*
 * Builds request URLs, writes the log lines of requests and replies, and turns a reply body into
 * the payload JSON that the header's templates convert to a record. A request passes through
 * RequestUrl and WriteRequestLine before it is sent; once done, a failed one goes to
 * LogFailedRequest and a successful one to AcceptedEnity. An empty optional tells the caller that
 * the log line is already written.
 */
#include "net/net_mgr.h"

#include "engine/app_context.h"
#include "engine/log.h"
#include "net/net_header_config.h"

namespace parkour {

NetMgr::NetMgr(engine::AppContext& context)
    : log_(context.GetEngine().GetLog()), client_(context.Single<http::HttpClient>()) {}

NetMgr& NetMgr::Ins() { return engine::AppContext::Current().Single<NetMgr>(); }

std::string NetMgr::RequestUrl(std::string_view path) { return NetHeaderConfig::IP() + std::string(path); }

void NetMgr::WriteRequestLine(std::string_view method, const std::string& url) {
    log_.Info(std::string(method) + " requestUrl <color=green>" + url + "</color>");
}

std::string NetMgr::DoRequestHead(std::string_view path, const http::FormFields& /*form*/) {
    std::string url = RequestUrl(path);
    WriteRequestLine("post", url);
    return url;
}

void NetMgr::RefuseReply(const std::string& url, std::string_view why) {
    log_.Error("reply from " + url + " refused: " + engine::Quoted(why));
}

void NetMgr::LogFailedRequest(const http::HttpRequest& request) {
    const std::string error = request.ErrorText();
    log_.Info(error.empty() ? "request to " + request.Url() + " failed" : engine::Quoted(error));
}

std::optional<nlohmann::json> NetMgr::AcceptedEnity(const std::string& url, const std::string& body) {
    // The body is the server's text: the line quotes its start only.
    log_.Info("<color=green>Response Data: " + engine::Quoted(body) + "</color>");
    // The size is checked before parsing, so an oversized body costs no parse; exactly 65536 bytes
    // still passes.
    if (body.size() > kMaxReplyBytes) {
        RefuseReply(url, "its body has " + std::to_string(body.size()) + " bytes, more than the limit of " +
                                 std::to_string(kMaxReplyBytes));
        return std::nullopt;
    }

    // With exceptions turned off, malformed text gives a discarded value instead of a throw, so
    // that is tested first.
    const auto reply = nlohmann::json::parse(body, nullptr, false);
    if (reply.is_discarded()) {
        RefuseReply(url, "its body is not JSON");
        return std::nullopt;
    }
    if (!reply.is_object()) {
        RefuseReply(url, "its body is not a JSON object");
        return std::nullopt;
    }
    Status status;
    try {
        // A missing or null status leaves success at its default of false, so such a reply ends in
        // the failure branch below with code 0.
        if (auto found = reply.find("status"); found != reply.end() && !found->is_null()) found->get_to(status);
    } catch (const std::exception& e) {
        RefuseReply(url, e.what());
        return std::nullopt;
    }
    if (status.success != Status::OK) {
        log_.Info("request error  code " + std::to_string(status.code) + "  msg: " + engine::Quoted(status.msg));
        return std::nullopt;
    }
    auto enity = reply.find("enity");
    if (enity == reply.end() || enity->is_null()) {
        RefuseReply(url, "it reports success without an \"enity\"");
        return std::nullopt;
    }
    return *enity;
}

}  // namespace parkour
