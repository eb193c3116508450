/*
 * Drives a MixerAudioDevice without real sound and judges it by what can still be observed: log
 * lines, the name of the streaming source, and whether a weak pointer to a clip has expired. The
 * tests set SDL_AUDIODRIVER before calling Open, since that is when the driver is chosen, and the
 * fixture clears it afterwards. Clips come from a generated WAV, from shipped Ogg files, or from
 * bytes that look right in the header but cannot be played. Failing clips are played twice to show
 * that the second attempt adds no further error.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "backend/mixer_audio.h"
#include "engine/audio_clip.h"
#include "engine_fixture.h"
#include "temp_dir.h"

namespace {

/// A mono 16-bit WAV of `samples` samples; `formatTag` 1 is PCM, anything else a codec the
/// header check lets through but no decoder knows.
std::string Wav(int samples, std::uint16_t formatTag = 1) {
    // Samples are two bytes, low byte first. Only the high byte is written, so the wave is a
    // sawtooth that climbs from 0 to 63 * 256 = 16128 and starts again every 64 samples.
    std::string data(static_cast<std::size_t>(samples) * 2, '\0');
    for (int i = 0; i < samples; ++i) data[static_cast<std::size_t>(i) * 2 + 1] = static_cast<char>(i % 64);
    // These copy the number's bytes as they lie in memory, which matches WAV's little-endian
    // fields on a little-endian machine.
    auto u32 = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    // Sixteen bytes that must agree with each other: one channel of 16 bits makes 2 bytes per
    // sample, and 22050 samples a second make 44100 bytes a second.
    std::string fmt = u16(formatTag) + u16(1) + u32(22050) + u32(44100) + u16(2) + u16(16);
    // The RIFF size counts everything after itself. For 100 samples that is 4 + 8 + 16 + 8 + 200 =
    // 236.
    return "RIFF" + u32(static_cast<std::uint32_t>(4 + 8 + fmt.size() + 8 + data.size())) + "WAVE" + "fmt " +
           u32(static_cast<std::uint32_t>(fmt.size())) + fmt + "data" + u32(static_cast<std::uint32_t>(data.size())) + data;
}

// ASSERT macros need a function that returns void, so a clip that fails to load is recorded with
// EXPECT and the null pointer is still returned.
std::shared_ptr<const engine::AudioClip> Clip(const std::string& path, const std::string& bytes) {
    std::string error;
    auto clip = engine::AudioClip::FromBytes(path, bytes, error);
    EXPECT_NE(clip, nullptr) << error;
    return clip;
}

class MixerAudio : public testing_support::EngineTest {
public:
    void TearDown() override {
        // The variable belongs to the whole process, so without this it would carry over into
        // tests that run later.
        unsetenv("SDL_AUDIODRIVER");
        EngineTest::TearDown();
    }
};

TEST_F(MixerAudio, NoAudioDeviceMeansSilenceAndOneLogLine) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_EQ(backend::MixerAudioDevice::Open(engine().GetLog()), nullptr);
    // Fatal on a mismatch, because the checks below index the first line.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].text.find("no audio device"), std::string::npos);
    EXPECT_EQ(log.lines[0].level, engine::LogLevel::Info) << "a machine without sound is not a fault";
}

TEST_F(MixerAudio, PlaysStopsAndReportsAClipItCannotDecodeOnce) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto device = backend::MixerAudioDevice::Open(engine().GetLog());
    ASSERT_NE(device, nullptr);
    auto good = Clip("Audio/bg1", Wav(2205));
    // The unknown format tag gets past the header check in Clip, so the failure shows up at Play
    // and not at loading.
    auto broken = Clip("Audio/odd", Wav(100, 0x7777));

    device->Play({"background", *good, true, false, 1});
    device->Play({"effect", *good, false, true, 0.5f});
    device->Play({"effect", *good, false, true, 0.5f});
    device->SetVolume("effect", 0.2f);
    device->Stop("effect", "Audio/bg1");
    device->Play({"background", *good, true, false, 1});  // replaces the loop on its channel
    device->Stop("background", "Audio/bg1");
    // Checked before the broken clip is touched, so the single error counted below must come from
    // it.
    EXPECT_EQ(log.ErrorCount(), 0u);

    device->Play({"dialog", *broken, false, true, 1});
    device->Play({"dialog", *broken, false, true, 1});
    EXPECT_EQ(log.ErrorCount(), 1u);
    EXPECT_TRUE(log.HasError({"Audio/odd", "cannot decode"}));
}

// Binary mode keeps the compressed bytes unchanged. A file that cannot be opened gives an empty
// string, which then shows as a failure in the clip made from it.
std::string ShippedFile(const std::string& name) {
    std::ifstream in(std::filesystem::path(PARKOUR_ASSETS_DIR) / "Audio" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(MixerAudio, StreamsTheMusicHoldsItAndReportsAStreamItCannotPlayOnce) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto device = backend::MixerAudioDevice::Open(engine().GetLog());
    ASSERT_NE(device, nullptr);
    auto music = Clip("Audio/bg1", ShippedFile("bg1.ogg"));
    auto coin = Clip("Audio/getCoin", ShippedFile("getCoin.ogg"));
    auto noVorbis = Clip("Audio/odd", std::string("OggS").append(40, '\0'));  // passes the header check only

    device->Prepare(*coin);
    // The last field asks for streaming; the plays that leave it out do not take over
    // StreamingSource.
    device->Play({"background", *music, true, false, 1, true});
    EXPECT_EQ(device->StreamingSource(), "background");
    device->Play({"effect", *coin, false, true, 1});
    device->Pause("background", "Audio/bg1");
    device->SetVolume("background", 0.4f);
    device->Resume("background", "Audio/bg1");
    device->Play({"background", *music, true, false, 1, true});  // replaces the stream
    EXPECT_EQ(device->StreamingSource(), "background");
    device->Stop("background", "Audio/bg1");
    EXPECT_EQ(device->StreamingSource(), "");
    EXPECT_EQ(log.ErrorCount(), 0u);

    device->Play({"background", *noVorbis, true, false, 1, true});
    device->Play({"background", *noVorbis, true, false, 1, true});
    // A stream that fails to start must not leave its source registered as streaming.
    EXPECT_EQ(device->StreamingSource(), "");
    EXPECT_EQ(log.ErrorCount(), 1u);
    EXPECT_TRUE(log.HasError({"Audio/odd", "cannot play"}));
}

TEST_F(MixerAudio, TheMusicPlaysOnFromItsClipAfterEveryoneElseLetsItGo) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto device = backend::MixerAudioDevice::Open(engine().GetLog());
    ASSERT_NE(device, nullptr);
    auto music = Clip("Audio/bg1", ShippedFile("bg1.ogg"));
    // A weak pointer observes the clip without keeping it alive, so expired() tells whether the
    // device still owns a share.
    const std::weak_ptr<const engine::AudioClip> watched = music;
    device->Play({"background", *music, true, false, 1, true});
    // Drops the test's own share. Play was given a reference, so the ownership that keeps the clip
    // alive has to be taken inside the device.
    music.reset();
    EXPECT_FALSE(watched.expired()) << "the stream reads the clip's bytes as it plays";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the mixer's thread decodes meanwhile
    EXPECT_EQ(device->StreamingSource(), "background");
    device->Stop("background", "Audio/bg1");
    // Tested straight after Stop, so the device must have let go of the clip by the time Stop
    // returns.
    EXPECT_TRUE(watched.expired()) << "a stopped stream holds nothing";
    EXPECT_EQ(log.ErrorCount(), 0u);
}

TEST_F(MixerAudio, AClipLeftInItsFileStreamsAndDecodesFromThereAndOneWhoseFileIsGoneIsReportedOnce) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto device = backend::MixerAudioDevice::Open(engine().GetLog());
    ASSERT_NE(device, nullptr);
    testing_support::TempDir folder;
    // The clip is created from the bytes in either case, but the file is written only when
    // keepFile is set. This gives a clip that loads correctly and whose file is absent when it is
    // played.
    const auto inFile = [&](const std::string& path, const std::string& name, bool keepFile) {
        const std::string bytes = ShippedFile(name);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the clip refers to it.
        if (keepFile) std::ofstream(folder.Path() / name, std::ios::binary) << bytes;
        std::string error;
        auto clip = engine::AudioClip::InFile(path, folder.Path() / name, bytes, error);
        EXPECT_NE(clip, nullptr) << error;
        return clip;
    };
    auto music = inFile("Audio/bg1", "bg1.ogg", true);
    auto coin = inFile("Audio/getCoin", "getCoin.ogg", true);
    auto gone = inFile("Audio/bg", "bg.ogg", false);

    device->Play({"background", *music, true, false, 1, true});
    EXPECT_EQ(device->StreamingSource(), "background");
    device->Play({"effect", *coin, false, true, 1});
    // Leaves the mixer's thread time to read from the files, so that a late failure would be
    // counted too.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(log.ErrorCount(), 0u);

    device->Play({"background", *gone, true, false, 1, true});
    device->Play({"background", *gone, true, false, 1, true});
    EXPECT_EQ(device->StreamingSource(), "");
    EXPECT_EQ(log.ErrorCount(), 1u);
    EXPECT_TRUE(log.HasError({"Audio/bg", "cannot play"}));
}

}  // namespace
