#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine_fixture.h"
#include "wav_file.h"
#include "temp_dir.h"

namespace frame_testing {

using testing_support::Wav;

/// A fresh engine with an asset root of the test's own and a recorder of what is played.
class FrameTest : public testing_support::EngineTest {
public:
    testing_support::TempDir assets;
    std::vector<std::string> heard;  // "source action clip"

    void SetUp() override {
        engine().GetResources().SetRoots({assets.Path()});
        audio().SetDevice(std::make_unique<engine::RecordingAudioDevice>(
            [this](const engine::SoundEvent& e) { heard.push_back(e.source + " " + e.action + " " + e.clip); }));
    }
    engine::AudioSystem& audio() { return context().Single<engine::AudioSystem>(); }

    /// Runs frames until `seconds` of game time have passed.
    void RunFor(double seconds) {
        const double end = engine().GetClock().Time() + seconds - 1e-9;
        while (engine().GetClock().Time() < end) engine().RunFrame();
    }
};

}  // namespace frame_testing
