#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../frame/frame_fixture.h"
#include "frame/event_config.h"
#include "frame/event_mgr.h"
#include "hostlink/host_link.h"

namespace host_testing {

using testing_support::Wav;

/// The frame tests' context (an asset root of its own, a recorder of sounds) with the two
/// background tracks, a recording host and a listener on every ad reward event.
class HostTest : public frame_testing::FrameTest {
public:
    void SetUp() override {
        FrameTest::SetUp();
        assets.Write("Audio/bg.wav", Wav(1));
        assets.Write("Audio/bg1.wav", Wav(1));
        host = std::make_shared<hostlink::RecordingHost>();
        link().SetHost(host);
        for (const char* key : {parkour::EventConfig::AD_DOUBLE_GLOD, parkour::EventConfig::AD_GET_GIFT_PACKGE,
                                parkour::EventConfig::AD_GET_SUIT_TIMS, parkour::EventConfig::AD_RESURRECTION,
                                parkour::EventConfig::AD_GET_TASK_AWARD}) {
            parkour::EventMgr::Ins().RegisterEvent(key, [this, key] { raised.emplace_back(key); });
        }
    }

    hostlink::HostLink& link() { return context().Single<hostlink::HostLink>(); }
    std::vector<std::string> Methods() const {
        std::vector<std::string> methods;
        for (const auto& call : host->Calls()) methods.push_back(call.method);
        return methods;
    }

    std::shared_ptr<hostlink::RecordingHost> host;
    std::vector<std::string> raised;  // reward event keys
};

}  // namespace host_testing
