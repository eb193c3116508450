#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine_fixture.h"
#include "temp_dir.h"

namespace frame_testing {

/// A PCM WAV file of `seconds` of silence at 8 kHz mono.
inline std::string Wav(double seconds) {
    auto put = [](std::string& out, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    const std::uint32_t rate = 8000, byteRate = rate * 2;
    const auto dataSize = static_cast<std::uint32_t>(seconds * byteRate);
    std::string out = "RIFF";
    put(out, 36 + dataSize, 4);
    out += "WAVEfmt ";
    put(out, 16, 4);
    put(out, 1, 2);
    put(out, 1, 2);
    put(out, rate, 4);
    put(out, byteRate, 4);
    put(out, 2, 2);
    put(out, 16, 2);
    out += "data";
    put(out, dataSize, 4);
    out.append(dataSize, '\0');
    return out;
}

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
