/*
 * Builds small WAV and OGG files byte by byte in a temporary directory, loads them as clips and
 * plays them through named sources. A recording device takes the place of real sound output: its
 * callback appends each event to the fixture's list, and tests compare that list, in order, with
 * the lines they expect. Clips are asked for by path without extension, relative to the resource
 * root that the fixture sets. Time moves by running engine frames, so a clip's end is reached
 * without waiting for it.
 */
#include <gmock/gmock.h>

#include <cstdint>
#include <filesystem>
#include <sstream>

#include "driver/media_commands.h"
#include "driver/script_driver.h"
#include "engine/audio.h"
#include "engine_fixture.h"
#include "temp_dir.h"

namespace {

using engine::AudioClip;
using engine::AudioSystem;
using engine::SoundEvent;
using testing::ElementsAre;
using testing::IsEmpty;
using testing_support::EngineTest;
using testing_support::TempDir;

// Appends the low `bytes` bytes of `value`, lowest first, as both file formats store their
// numbers. For example 8000 (0x1F40) in four bytes becomes 40 1F 00 00. Higher bytes that do not
// fit are dropped.
void PutLe(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

/// A PCM WAV file of `seconds` of silence.
std::string Wav(double seconds, std::uint32_t rate = 8000, std::uint16_t channels = 1) {
    // Two bytes a sample, matching the 16 bits written below: the defaults give 8000 * 1 * 2 =
    // 16000 bytes a second, so two seconds are 32000 bytes of data.
    const std::uint32_t byteRate = rate * channels * 2;
    const auto dataSize = static_cast<std::uint32_t>(seconds * byteRate);
    std::string out = "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 bytes of "WAVE", 24 of format chunk and 8
    // of data header make the 36.
    PutLe(out, 36 + dataSize, 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, channels, 2);
    PutLe(out, rate, 4);
    PutLe(out, byteRate, 4);
    PutLe(out, channels * 2, 2);
    PutLe(out, 16, 2);
    out += "data";
    PutLe(out, dataSize, 4);
    out.append(dataSize, '\0');
    return out;
}

/// One OGG page holding one packet (CRC left zero: nothing here checks it).
std::string OggPage(std::uint64_t granule, const std::string& packet) {
    std::string out = "OggS";
    out.push_back('\0');  // version
    out.push_back('\0');  // header type
    PutLe(out, granule, 8);
    PutLe(out, 1, 4);  // stream serial
    PutLe(out, 0, 4);  // page sequence
    PutLe(out, 0, 4);  // CRC
    // One segment, whose length is the next byte. A packet must therefore stay under 255 bytes,
    // since 255 would mean that it continues in a further segment; the longest packet here has 40.
    out.push_back(1);
    out.push_back(static_cast<char>(packet.size()));
    return out + packet;
}

/// A Vorbis stream whose last page ends at `seconds`.
std::string OggVorbis(double seconds, std::uint32_t rate = 44100) {
    std::string id = "\x01vorbis";
    PutLe(id, 0, 4);  // version
    id.push_back(2);  // channels
    PutLe(id, rate, 4);
    id.append(15, '\0');
    // The length of the stream is read from the last page's granule, which counts samples: 0.5 s
    // at 44100 gives 22050. The packets after the first are filler and hold no decodable sound.
    return OggPage(0, id) + OggPage(0, std::string(20, 'x')) +
           OggPage(static_cast<std::uint64_t>(seconds * rate), std::string(40, 'y'));
}

class AudioTest : public EngineTest {
protected:
    TempDir assets;
    std::vector<SoundEvent> events;

    void SetUp() override {
        engine().GetResources().SetRoots({assets.Path()});
        // The callback writes into this fixture's `events`. A test that hands over another device
        // stops the list from growing.
        audio().SetDevice(std::make_unique<engine::RecordingAudioDevice>(
            [this](const SoundEvent& event) { events.push_back(event); }));
        assets.Write("Audio/bg1.wav", Wav(2.0));
        assets.Write("Audio/getCoin.ogg", OggVorbis(0.5));
    }
    AudioSystem& audio() { return context().Single<AudioSystem>(); }

    // One event as a line such as "background play Audio/bg1", so a failed comparison prints
    // readable text.
    static std::string Describe(const SoundEvent& e) { return e.source + " " + e.action + " " + e.clip; }
    std::vector<std::string> Reported() const {
        std::vector<std::string> out;
        for (const auto& e : events) out.push_back(Describe(e));
        return out;
    }
};

// Each case is loaded twice when it is refused: the second try must fail again without adding to
// the log.
TEST_F(AudioTest, LoadsWavAndOggByPathAndRefusesBrokenOrMissingFilesWithOneLine) {
    // Twenty bytes are the 12 of the RIFF/WAVE header and the 8 that announce the format chunk, so
    // none of its 16 promised bytes follow.
    std::string truncatedWav = Wav(1.0).substr(0, 20);  // RIFF/WAVE, format chunk cut off
    assets.Write("Audio/text.wav", "this is no sound");
    assets.Write("Audio/cut.wav", truncatedWav);
    assets.Write("Audio/empty.ogg", "");
    // The bytes 38 01 are the pre-skip, 0x0138 = 312 samples. The last granule is 144312, and
    // (144312 - 312) / 48000 gives the 3 seconds expected below.
    assets.Write("Audio/opus.ogg", OggPage(0, "OpusHead" + std::string("\x01\x02\x38\x01", 4) + std::string(11, '\0')) +
                                      OggPage(48000 * 3 + 312, std::string(8, 'z')));
    assets.Write("Audio/other.ogg", OggPage(0, "\x80theora" + std::string(30, '\0')));

    struct Case {
        const char* path;
        bool loads;
        double duration;
        const char* errorPart;  // for a refused clip
    };
    const Case cases[] = {
        {"Audio/bg1", true, 2.0, ""},
        {"Audio/getCoin", true, 0.5, ""},
        {"Audio/opus", true, 3.0, ""},          // granule counts 48 kHz samples after the pre-skip
        {"Audio/other", true, 0.0, ""},         // an OGG of another codec: valid, length unknown
        {"Audio/text", false, 0, "not a WAV"},
        {"Audio/cut", false, 0, "format chunk"},
        {"Audio/empty", false, 0, "not a WAV"},
        {"Audio/missing", false, 0, "not found"},
        {"../Audio/bg1", false, 0, "refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Cleared for each case, so that the counts below belong to this path alone.
        log.Clear();
        auto clip = audio().LoadClip(c.path);
        if (c.loads) {
            // Stops the test here on a null clip, before the lines below dereference it.
            ASSERT_TRUE(clip);
            EXPECT_EQ(clip->Path(), c.path);
            EXPECT_NEAR(clip->Duration(), c.duration, 1e-3);
            EXPECT_EQ(log.ErrorCount(), 0u);
        } else {
            EXPECT_FALSE(clip);
            EXPECT_EQ(log.ErrorCount(), 1u);
            EXPECT_TRUE(log.HasError({c.path, c.errorPart}));
            EXPECT_FALSE(audio().LoadClip(c.path));
            EXPECT_EQ(log.ErrorCount(), 1u) << "tried again, but told once: a sound played every jump must not flood the log";
        }
    }
    // A file that turns up after a miss loads.
    assets.Write("Audio/missing.ogg", OggVorbis(0.25));
    EXPECT_TRUE(audio().LoadClip("Audio/missing"));
}

// A clip holds either its bytes or the path of its file, and the test checks both halves for each
// kind. The duration has to be known in both.
TEST_F(AudioTest, ALongClipIsCheckedAndLeftInItsFileAndAShortOneIsKeptInMemory) {
    assets.Write("Audio/long.wav", Wav(40.0));  // 8,000 16-bit samples a second: 640 KB
    auto music = audio().LoadClip("Audio/long");
    ASSERT_TRUE(music);
    EXPECT_NEAR(music->Duration(), 40.0, 1e-3);
    EXPECT_TRUE(music->Bytes().empty());
    EXPECT_EQ(music->File(), std::filesystem::absolute(assets.Path() / "Audio/long.wav"));

    auto coin = audio().LoadClip("Audio/getCoin");
    ASSERT_TRUE(coin);
    EXPECT_FALSE(coin->Bytes().empty());
    EXPECT_TRUE(coin->File().empty());

    // The cut header is padded until the file is 20 bytes over the in-memory limit. It therefore
    // takes the path of a long clip, and its format chunk holds nothing but zeros.
    assets.Write("Audio/longcut.wav", Wav(40.0).substr(0, 20) + std::string(AudioSystem::kInMemoryUpTo, '\0'));
    EXPECT_FALSE(audio().LoadClip("Audio/longcut")) << "checked like a short one";
    EXPECT_TRUE(log.HasError({"Audio/longcut", "format chunk"}));
}

// Of the three pauses on the loop only the second is reported: the first comes before anything
// plays and the third finds it already paused. The second resume changes nothing either.
TEST_F(AudioTest, APausedLoopIsReportedOnceEachWayAndOnlyALoopThatSoundsPauses) {
    auto& background = audio().Source("background");
    background.SetLoop(true);
    background.SetClip(audio().LoadClip("Audio/bg1"));
    background.Pause();  // nothing sounds yet
    background.Play();
    background.Pause();
    background.Pause();
    EXPECT_TRUE(background.Paused());
    background.Resume();
    background.Resume();
    auto& effect = audio().Source("effect");
    effect.PlayOneShot(audio().LoadClip("Audio/getCoin"));
    effect.Pause();  // a one-shot plays on to its end
    EXPECT_FALSE(effect.Paused());
    EXPECT_THAT(Reported(), ElementsAre("background play Audio/bg1", "background pause Audio/bg1",
                                        "background resume Audio/bg1", "effect play Audio/getCoin"));
}

TEST_F(AudioTest, ALoopingSourceIsReplacedByItsNextClipAndReportsOneStop) {
    auto& background = audio().Source("background");
    background.SetLoop(true);
    background.SetClip(audio().LoadClip("Audio/bg1"));
    background.Play();
    // At 60 frames a second this is ten seconds, five times the length of the 2-second clip.
    engine().RunFrames(600);  // far past the clip's length: a loop keeps sounding
    EXPECT_TRUE(background.IsPlaying());
    background.SetClip(audio().LoadClip("Audio/getCoin"));
    // Playing the new clip takes over from the old one directly: no stop is reported for bg1.
    background.Play();
    background.Stop();
    background.Stop();  // nothing left to stop

    EXPECT_THAT(Reported(), ElementsAre("background play Audio/bg1", "background play Audio/getCoin",
                                        "background stop Audio/getCoin"));
}

// Four sources are in different states at the handover: a sounding loop, a paused loop, a stopped
// loop and a one-shot. No frame runs in between, so the one-shot is still within its length and is
// left out for being a one-shot.
TEST_F(AudioTest, ADeviceHandedOverLaterTakesUpTheLoopThatIsPlayingAndNothingElse) {
    auto& music = audio().Source("background");
    music.SetLoop(true);
    music.SetClip(audio().LoadClip("Audio/bg1"));
    music.Play();
    auto& held = audio().Source("held");
    held.SetLoop(true);
    held.SetClip(audio().LoadClip("Audio/bg1"));
    held.Play();
    held.Pause();
    auto& stopped = audio().Source("stopped");
    stopped.SetLoop(true);
    stopped.SetClip(audio().LoadClip("Audio/bg1"));
    stopped.Play();
    stopped.Stop();
    audio().Source("effect").PlayOneShot(audio().LoadClip("Audio/getCoin"));

    std::vector<std::string> later;
    audio().SetDevice(std::make_unique<engine::RecordingAudioDevice>(
        [&later](const SoundEvent& event) { later.push_back(Describe(event)); }));
    // The new device hears of the loop as an ordinary play, reported from within SetDevice,
    // without a further call to Play.
    EXPECT_THAT(later, ElementsAre("background play Audio/bg1"));
    EXPECT_TRUE(music.IsPlaying());
}

TEST_F(AudioTest, OneShotsLayerAndAreOverOnceTheirLengthHasPassed) {
    auto& effect = audio().Source("effect");
    auto coin = audio().LoadClip("Audio/getCoin");  // 0.5 s
    effect.PlayOneShot(coin);
    effect.PlayOneShot(coin);
    EXPECT_TRUE(effect.IsPlaying());
    // Half a second is 30 frames; one more puts the check clearly past the end.
    engine().RunFrames(31);
    EXPECT_FALSE(effect.IsPlaying());
    effect.Stop();  // already silent: not reported
    effect.PlayOneShot(nullptr);  // a clip that failed to load (and was logged) plays nothing

    EXPECT_THAT(Reported(), ElementsAre("effect play Audio/getCoin", "effect play Audio/getCoin"));
}

TEST_F(AudioTest, AtVolumeZeroNothingIsPlayedOrReported) {
    auto& background = audio().Source("background");
    auto& click = audio().Source("click");
    background.SetLoop(true);
    background.SetClip(audio().LoadClip("Audio/bg1"));
    background.Play();
    background.SetVolume(0);  // silences what plays: one stop
    // Refused while the volume is zero and not remembered, which is why raising the volume below
    // starts nothing.
    background.Play();
    click.SetVolume(-3);  // clamped to 0
    click.PlayOneShot(audio().LoadClip("Audio/getCoin"));
    background.SetVolume(1);  // turned up again: no resume of its own
    EXPECT_FALSE(background.IsPlaying());

    EXPECT_THAT(Reported(), ElementsAre("background play Audio/bg1", "background stop Audio/bg1"));
    EXPECT_EQ(click.Volume(), 0.0f);
}

TEST_F(AudioTest, TheDriverPrintsSoundLinesWhileItsBindingLives) {
    // Declared before the driver that writes to it, so it outlives the driver.
    std::ostringstream out;
    driver::ScriptDriver driver(engine(), out);
    auto clip = audio().LoadClip("Audio/bg1");
    {
        // Constructing the binding installs its own sound device, and leaving this block takes it
        // out of use again. Sounds must fall inside the block to be printed.
        driver::MediaCommands media(driver, context());
        audio().Source("background").SetClip(clip);
        audio().Source("background").SetLoop(true);
        audio().Source("background").Play();
        audio().Source("background").Stop();
    }
    audio().Source("background").Play();  // after the binding has gone: printed nowhere

    EXPECT_EQ(out.str(),
              "{\"kind\":\"sound\",\"source\":\"background\",\"action\":\"play\",\"clip\":\"Audio/bg1\"}\n"
              "{\"kind\":\"sound\",\"source\":\"background\",\"action\":\"stop\",\"clip\":\"Audio/bg1\"}\n");
    EXPECT_THAT(events, IsEmpty()) << "the driver's device replaced the test's";
}

}  // namespace
