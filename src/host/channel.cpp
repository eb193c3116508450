/*
 * Holds the store channel in a context-wide single and lets only known names replace it.
 */
#include "host/channel.h"

#include "engine/app_context.h"

namespace parkour {

namespace {

// Local to this file, so changes have to pass SetChannel's check.
struct BuildChannel {
    std::string channel = Channel::MI;
};

}  // namespace

bool Channel::IsKnown(std::string_view name) {
    for (const char* known : {OPPO, MI, VIVO, WDJ, IOS}) {
        // string_view compares the characters, not the pointers, and case matters: "oppo" is
        // known, "OPPO" is not.
        if (name == known) return true;
    }
    return false;
}

const std::string& Global::channel() { return engine::AppContext::Current().Single<BuildChannel>().channel; }

bool Global::SetChannel(std::string_view name) {
    if (!Channel::IsKnown(name)) {
        engine::AppContext::Current().GetEngine().GetLog().Error("unknown store channel '" + std::string(name) +
                                                                 "'; the channel stays " + channel());
        return false;
    }
    engine::AppContext::Current().Single<BuildChannel>().channel = std::string(name);
    return true;
}

}  // namespace parkour
