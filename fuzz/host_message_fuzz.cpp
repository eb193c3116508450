// Host messages: "METHOD\nMESSAGE" lines, delivered to the game's receiver as a host sends them.
#include <string_view>

#include "engine/engine.h"
#include "fuzz_context.h"
#include "host/sdk_controller.h"
#include "hostlink/host_link.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::AppContext context(fuzzing::QuietConfig());
    parkour::CreateHostReceiver(context);
    auto& link = context.Single<hostlink::HostLink>();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // Up to eight messages a frame apart, each "method" then a tab then its message.
    for (int n = 0; n < 8 && !text.empty(); ++n) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const auto tab = line.find('\t');
        link.PostToReceiver(std::string(line.substr(0, tab)),
                            tab == std::string_view::npos ? std::string() : std::string(line.substr(tab + 1)));
        context.GetEngine().RunFrame();
    }
    context.GetEngine().Shutdown();
    return 0;
}
