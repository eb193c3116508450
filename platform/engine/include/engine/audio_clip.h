#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// A sound file in memory: WAV (RIFF/WAVE) or OGG. Only the header is checked here; decoding is
/// the audio device's business. Immutable and shared between the sources that play it (and a device that streams it).
class AudioClip : public std::enable_shared_from_this<AudioClip> {
public:
    enum class Format { Wav, Ogg };

    /// Checks the header of `bytes`; on a fault returns nullptr and sets `error` to what is wrong.
    static std::shared_ptr<const AudioClip> FromBytes(std::string path, std::string bytes, std::string& error);

    /// The resource path it was loaded from ("Audio/bg1").
    const std::string& Path() const { return path_; }
    Format GetFormat() const { return format_; }
    /// Length in seconds; 0 when the header does not tell (an OGG stream that is not Vorbis or Opus).
    double Duration() const { return duration_; }
    /// The whole file, for a device that decodes it.
    std::string_view Bytes() const { return bytes_; }

private:
    AudioClip(std::string path, std::string bytes, Format format, double duration)
        : path_(std::move(path)), bytes_(std::move(bytes)), format_(format), duration_(duration) {}

    std::string path_;
    std::string bytes_;
    Format format_;
    double duration_;
};

}  // namespace engine
