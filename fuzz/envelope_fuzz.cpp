// Server replies: the first byte picks the record the request expects, the rest is the reply
// body, read by the game's own reply reader as a finished request's body is read.
#include <string>
#include <vector>

#include "data/system_config.h"
#include "engine/engine.h"
#include "fuzz_context.h"
#include "http/http_client.h"
#include "net/code.h"
#include "net/net_mgr.h"
#include "net/response_infor.h"

namespace {

struct Reader {
    engine::AppContext context{fuzzing::QuietConfig()};
    parkour::NetMgr net{context};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static Reader reader;
    using namespace parkour;
    const std::string url = "http://127.0.0.1/fuzz";
    const std::string body = fuzzing::Text(data + 1, size - 1);
    switch (data[0] % 4) {
        case 0:
            reader.net.ReadReply<ResponseInfor<Code>, Code>(url, body);
            break;
        case 1:
            reader.net.ReadReply<ResponseInfor<std::vector<SystemConfig>>, std::vector<SystemConfig>>(url, body);
            break;
        case 2:
            reader.net.ReadReply<ResponseInforList<SystemConfig>, std::vector<SystemConfig>>(url, body);
            break;
        default:
            reader.net.ReadReply<ResponseInfor<std::string>, std::string>(url, body);
            break;
    }
    return 0;
}
