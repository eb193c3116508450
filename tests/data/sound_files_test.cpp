// The shipped sound files as the game will hear them: each one the game names is an Ogg Vorbis
// file that decodes whole (libvorbis), the music loops meet end to start without a click, and
// loudness and peaks are in range (libebur128).

#include <ebur128.h>
#include <gmock/gmock.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/game_sounds.h"
#include "engine/audio_clip.h"

namespace parkour {
namespace {

namespace fs = std::filesystem;

// A file that fails to open leaves channels at 0 and no samples; one damaged midway keeps the
// samples read before the damage. In both cases error is non-empty, so the tests check it before
// they trust the rest.
struct Decoded {
    int channels = 0;
    long rate = 0;
    std::vector<float> samples;  // interleaved
    std::string error;

    // A frame is one sample from each channel: 88200 floats in stereo are 44100 frames, one second
    // at 44100 Hz. The zero checks here and in Seconds keep a failed decode from dividing by zero.
    std::size_t Frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    double Seconds() const { return rate > 0 ? static_cast<double>(Frames()) / static_cast<double>(rate) : 0; }
    // No bounds check: the caller keeps frame below Frames() and channel below channels.
    float At(std::size_t frame, int channel) const { return samples[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)]; }
};

// Reads the stream block by block until its end or the first damage, gathering every block into
// one buffer.
Decoded Decode(const fs::path& path) {
    Decoded out;
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) {
        out.error = "not an Ogg Vorbis stream";
        return out;
    }
    const vorbis_info* info = ov_info(&file, -1);
    out.channels = info->channels;
    out.rate = info->rate;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        // The result counts frames per channel, at most 4096 here and often fewer. Zero is the end
        // of the stream and a negative value is an error, so a short block must not end the loop.
        const long got = ov_read_float(&file, &pcm, 4096, &section);
        if (got == 0) break;
        if (got < 0) {
            out.error = "damaged data at sample " + std::to_string(out.Frames());
            break;
        }
        // libvorbis hands out one array per channel; the frame loop is the outer one so that the
        // samples land interleaved, as At and libebur128 expect them.
        for (long i = 0; i < got; ++i) {
            for (int c = 0; c < out.channels; ++c) out.samples.push_back(pcm[c][i]);
        }
    }
    ov_clear(&file);
    return out;
}

/// The loop rule: the step from the last sample to the first is no larger than the largest step
/// between neighbouring samples inside the loop, in every channel. Empty when it holds.
std::string SeamFault(const Decoded& sound) {
    const std::size_t frames = sound.Frames();
    // A single frame has no neighbour, so there would be no inner step to compare with.
    if (frames < 2) return "too short to loop";
    for (int c = 0; c < sound.channels; ++c) {
        // Starts again for each channel, so that a lively channel cannot excuse a jump in a
        // quieter one.
        float inner = 0;
        for (std::size_t i = 1; i < frames; ++i) inner = std::max(inner, std::abs(sound.At(i, c) - sound.At(i - 1, c)));
        const float seam = std::abs(sound.At(0, c) - sound.At(frames - 1, c));
        // An equal step passes, which lets a silent channel through: both steps are 0.
        if (seam > inner) {
            std::ostringstream text;
            text << "channel " << c << " jumps by " << seam << " from its end to its start, " << inner << " at most inside";
            return text.str();
        }
    }
    return "";
}

struct Level {
    double loudness;  // LUFS, integrated
    double truePeak;  // dBTP
};

// Takes a sound that decoded without error, since libebur128 needs a real channel count and rate
// to set up its state.
Level Measure(const Decoded& sound) {
    ebur128_state* state = ebur128_init(static_cast<unsigned>(sound.channels), static_cast<unsigned long>(sound.rate),
                                        EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
    // The length is in frames, not in floats: the sample count would make the library read past
    // the buffer in stereo.
    ebur128_add_frames_float(state, sound.samples.data(), sound.Frames());
    Level level{};
    ebur128_loudness_global(state, &level.loudness);
    double peak = 0;
    for (int c = 0; c < sound.channels; ++c) {
        double channelPeak = 0;
        ebur128_true_peak(state, static_cast<unsigned>(c), &channelPeak);
        peak = std::max(peak, channelPeak);
    }
    // The library gives peaks as linear amplitude: 1.0 becomes 0 dBTP and 0.5 about -6. Pure
    // silence gives minus infinity, which the lower bound for effects and jingles rejects.
    level.truePeak = 20 * std::log10(peak);
    ebur128_destroy(&state);
    return level;
}

fs::path FileOf(std::string_view name) { return fs::path(PARKOUR_ASSETS_DIR) / "Audio" / (std::string(name) + ".ogg"); }

bool IsMusic(std::string_view name) {
    return std::find(GameSounds::kMusic.begin(), GameSounds::kMusic.end(), name) != GameSounds::kMusic.end();
}

bool IsJingle(std::string_view name) { return name == GameSounds::kFailJingle || name == GameSounds::kBestJingle; }

std::vector<std::string_view> EverySound() {
    std::vector<std::string_view> names(GameSounds::kMusic.begin(), GameSounds::kMusic.end());
    names.insert(names.end(), GameSounds::kShort.begin(), GameSounds::kShort.end());
    return names;
}

class SoundFile : public testing::TestWithParam<std::string_view> {
  protected:
    // Decodes a file on first use and keeps the result, failures included, for later tests in the
    // same process. References stay valid as the map grows, because std::map does not move its
    // nodes.
    static const Decoded& Sound(std::string_view name) {
        static std::map<std::string, Decoded, std::less<>> decoded;
        auto found = decoded.find(name);
        if (found == decoded.end()) found = decoded.emplace(std::string(name), Decode(FileOf(name))).first;
        return found->second;
    }
};

TEST_P(SoundFile, ExistsAndDecodesWholeToTheLengthItsHeaderTellsAndItsKindAllows) {
    const std::string_view name = GetParam();
    const fs::path file = FileOf(name);
    ASSERT_TRUE(fs::exists(file)) << file;
    // replace_extension changes the path in place, so it works on a copy and leaves file as it
    // was.
    EXPECT_FALSE(fs::exists(fs::path(file).replace_extension(".wav"))) << "a WAV file of that name would be played instead";
    const Decoded& sound = Sound(name);
    ASSERT_EQ(sound.error, "") << file;
    ASSERT_GT(sound.Frames(), 0u);
    EXPECT_EQ(sound.rate, 44100);

    // The engine tells a clip's length from its header: the sources' busy time relies on it.
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto clip = engine::AudioClip::FromBytes(std::string(name), std::move(bytes), error);
    ASSERT_NE(clip, nullptr) << error;
    // A millisecond is about 44 frames at 44100 Hz.
    EXPECT_NEAR(clip->Duration(), sound.Seconds(), 0.001);

    if (IsMusic(name)) {
        EXPECT_GE(sound.Seconds(), 60.0);
        EXPECT_EQ(sound.channels, 2);
    } else if (IsJingle(name)) {
        EXPECT_LE(sound.Seconds(), 5.0);
    } else {
        EXPECT_LE(sound.Seconds(), 2.0) << "an effect is short";
    }
}

TEST_P(SoundFile, IsWithinItsLoudnessOrPeakRange) {
    const std::string_view name = GetParam();
    const Decoded& sound = Sound(name);
    ASSERT_EQ(sound.error, "");
    const Level level = Measure(sound);
    if (IsMusic(name)) {
        EXPECT_NEAR(level.loudness, -16.0, 1.0) << "LUFS integrated";
        EXPECT_LE(level.truePeak, -1.0) << "dBTP";
    } else {
        EXPECT_LE(level.truePeak, -3.0) << "dBTP";
        EXPECT_GT(level.truePeak, -20.0) << "dBTP: audible at all";
    }
}

// The sound's name becomes part of the test's name, so names must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Shipped, SoundFile, testing::ValuesIn(EverySound()),
                         [](const auto& info) { return std::string(info.param); });

// A suite of its own, so that the loop rule runs on the music alone while the decoded sounds stay
// shared with SoundFile.
class MusicFile : public SoundFile {};

TEST_P(MusicFile, LoopsFromItsEndToItsStartWithoutAClick) {
    const Decoded& sound = Sound(GetParam());
    ASSERT_EQ(sound.error, "");
    EXPECT_EQ(SeamFault(sound), "");
}

INSTANTIATE_TEST_SUITE_P(Shipped, MusicFile, testing::ValuesIn(GameSounds::kMusic),
                         [](const auto& info) { return std::string(info.param); });

TEST(LoopRule, AToneCutOffMidCycleBreaksItAndWholeCyclesKeepIt) {
    auto tone = [](double cycles) {
        Decoded sound;
        sound.channels = 1;
        sound.rate = 44100;
        const int frames = 4410;
        for (int i = 0; i < frames; ++i) {
            sound.samples.push_back(static_cast<float>(0.5 * std::cos(2 * M_PI * cycles * i / frames)));
        }
        return sound;
    };
    // Ten cycles in 4410 frames end one small step short of the starting peak: the seam is about
    // 0.00005 against inner steps of up to 0.007.
    EXPECT_EQ(SeamFault(tone(10)), "");
    // The extra quarter cycle ends near zero while the tone starts at 0.5, a jump of about 0.49.
    EXPECT_THAT(SeamFault(tone(10.25)), testing::HasSubstr("jumps by"));
}

}  // namespace
}  // namespace parkour
