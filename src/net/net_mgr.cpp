#include "net/net_mgr.h"

#include "engine/app_context.h"
#include "net/net_header_config.h"

namespace parkour {

namespace {

// How much of a refused, oversized body still goes to the log.
constexpr std::size_t kLoggedPrefixBytes = 256;

}  // namespace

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
    log_.Error("reply from " + url + " refused: " + std::string(why));
}

void NetMgr::LogFailedRequest(const http::HttpRequest& request) {
    const std::string error = request.ErrorText();
    log_.Info(error.empty() ? "request to " + request.Url() + " failed" : error);
}

std::optional<nlohmann::json> NetMgr::AcceptedEnity(const std::string& url, const std::string& body) {
    if (body.size() > kMaxReplyBytes) {
        log_.Info("<color=green>Response Data: " + body.substr(0, kLoggedPrefixBytes) + "...</color>");
        RefuseReply(url, "its body has " + std::to_string(body.size()) + " bytes, more than the limit of " +
                                 std::to_string(kMaxReplyBytes));
        return std::nullopt;
    }
    log_.Info("<color=green>Response Data: " + body + "</color>");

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
        if (auto found = reply.find("status"); found != reply.end() && !found->is_null()) found->get_to(status);
    } catch (const std::exception& e) {
        RefuseReply(url, e.what());
        return std::nullopt;
    }
    if (status.success != Status::OK) {
        log_.Info("request error  code " + std::to_string(status.code) + "  msg: " + status.msg);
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
