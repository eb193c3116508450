#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// A sound file: WAV (RIFF/WAVE) or OGG, in memory or, when long (the music), left in its file
/// for the device to read as it plays. Only the header is checked here; decoding is the audio
/// device's business. Immutable and shared between the sources that play it and a device that
/// streams it.
class AudioClip : public std::enable_shared_from_this<AudioClip> {
public:
    enum class Format { Wav, Ogg };

    /// Checks the header of `bytes`; on a fault returns nullptr and sets `error` to what is wrong.
    static std::shared_ptr<const AudioClip> FromBytes(std::string path, std::string bytes, std::string& error);
    /// FromBytes on the bytes of `file`, which are then let go: the clip keeps where they are.
    static std::shared_ptr<const AudioClip> InFile(std::string path, std::filesystem::path file, std::string_view bytes,
                                                   std::string& error);

    /// The resource path it was loaded from ("Audio/bg1").
    const std::string& Path() const { return path_; }
    Format GetFormat() const { return format_; }
    /// Length in seconds; 0 when the header does not tell (an OGG stream that is not Vorbis or Opus).
    double Duration() const { return duration_; }
    /// The whole file, for a device that decodes it; empty for a clip left in its file.
    std::string_view Bytes() const { return bytes_; }
    /// Where a clip left in its file is; empty for one in memory.
    const std::filesystem::path& File() const { return file_; }

private:
    AudioClip(std::string path, std::string bytes, std::filesystem::path file, Format format, double duration)
        : path_(std::move(path)), bytes_(std::move(bytes)), file_(std::move(file)), format_(format), duration_(duration) {}
    static bool Check(std::string_view bytes, Format& format, double& duration, std::string& error);

    std::string path_;
    std::string bytes_;
    std::filesystem::path file_;
    Format format_;
    double duration_;
};

}  // namespace engine
