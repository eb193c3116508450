/*
 * Holds the server's base URL per application context, starting from the built-in default until
 * SetIP accepts another.
 */
#include "net/net_header_config.h"

#include "engine/app_context.h"
#include "engine/system_services.h"

namespace parkour {

namespace {

struct BaseUrl {
    std::string ip = IPConfig::IP_CONFIG;
};

BaseUrl& Current() { return engine::AppContext::Current().Single<BaseUrl>(); }

}  // namespace

const std::string& NetHeaderConfig::IP() { return Current().ip; }

bool NetHeaderConfig::SetIP(std::string_view url) {
    if (!engine::SystemServices::IsWebUrl(url)) {
        engine::AppContext::Current().GetEngine().GetLog().Error("server URL refused, not an http or https URL: " +
                                                                 std::string(url));
        return false;
    }
    std::string ip(url);
    // A slash is added only where it is missing, so an accepted URL is always stored with one at
    // its end.
    if (ip.back() != '/') ip += '/';
    Current().ip = std::move(ip);
    return true;
}

}  // namespace parkour
