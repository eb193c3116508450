#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/resources.h"
#include "engine_fixture.h"
#include "wav_file.h"
#include "frame/event_config.h"
#include "frame/event_mgr.h"
#include "hostlink/host_link.h"
#include "temp_dir.h"

namespace host_testing {

using testing_support::Wav;

/// A fresh context with the two background tracks, a recording host, a recorder of sounds and
/// a listener on every ad reward event.
class HostTest : public testing_support::EngineTest {
public:
    void SetUp() override {
        assets.Write("Audio/bg.wav", Wav(1));
        assets.Write("Audio/bg1.wav", Wav(1));
        engine().GetResources().SetRoots({assets.Path()});
        context().Single<engine::AudioSystem>().SetDevice(std::make_unique<engine::RecordingAudioDevice>(
            [this](const engine::SoundEvent& e) { heard.push_back(e.source + " " + e.action + " " + e.clip); }));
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

    testing_support::TempDir assets;
    std::shared_ptr<hostlink::RecordingHost> host;
    std::vector<std::string> heard;   // "source action clip"
    std::vector<std::string> raised;  // reward event keys
};

}  // namespace host_testing
