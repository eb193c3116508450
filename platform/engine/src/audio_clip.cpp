/*
 * Recognises WAV and OGG data by its first bytes and works out the playing time from the headers,
 * without decoding any sound. Both factories go through Check, which picks the parser, and return
 * null with the error text set when it refuses the data. The parsers read little-endian numbers
 * through helpers that do no bounds checks, so each caller makes sure of the length first. A clip
 * then holds either the bytes or the location of a file, not both.
 */
#include "engine/audio_clip.h"

#include <cstdint>

namespace engine {

namespace {

std::uint32_t Le32(std::string_view b, std::size_t at) {
    // Each byte goes through unsigned char, since a plain char may be signed and 0xAC would then
    // spread its sign over the upper bits. The bytes 44 AC 00 00 in hex give 44100.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t Le16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

std::uint64_t Le64(std::string_view b, std::size_t at) {
    return static_cast<std::uint64_t>(Le32(b, at)) | static_cast<std::uint64_t>(Le32(b, at + 4)) << 32;
}

// The duration from the "fmt " and "data" chunks; nothing (and `error` set) for a broken file.
bool ParseWav(std::string_view b, double& duration, std::string& error) {
    std::uint32_t byteRate = 0;
    bool haveFormat = false;
    std::uint64_t dataSize = 0;
    bool haveData = false;
    // The first chunk follows the 12 bytes of "RIFF", the size and "WAVE".
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::string_view id = b.substr(at, 4);
        const std::uint64_t size = Le32(b, at + 4);
        const std::size_t body = at + 8;
        // Cannot wrap below zero, as the loop condition leaves room for the 8 byte chunk header.
        const std::uint64_t available = b.size() - body;
        if (id == "fmt ") {
            if (size < 16 || available < 16) {
                error = "WAV format chunk is too short";
                return false;
            }
            const std::uint16_t channels = Le16(b, body + 2);
            // The fields sit at fixed offsets within the chunk: channels at 2, bytes per second at
            // 8. The length test above covers both reads.
            byteRate = Le32(b, body + 8);
            if (channels == 0 || byteRate == 0) {
                error = "WAV format chunk has no channels or no byte rate";
                return false;
            }
            haveFormat = true;
        } else if (id == "data") {
            // A file cut short still plays what it has.
            dataSize = size < available ? size : available;
            haveData = true;
        }
        // A chunk that reaches or passes the end is the last one. Leaving here also keeps a huge
        // declared size out of the sum below.
        if (size >= available) break;
        // A format chunk at 12 with size 16 has its body at 20 and puts the next chunk at 36; a
        // size of 5 would advance by 6.
        at = body + static_cast<std::size_t>(size) + (size & 1);  // chunks are padded to even sizes
    }
    if (!haveFormat || !haveData) {
        error = haveFormat ? "WAV file has no data chunk" : "WAV file has no format chunk";
        return false;
    }
    // The byte rate is not zero here, as the format chunk was checked. 352800 data bytes at 176400
    // bytes per second make 2 seconds.
    duration = static_cast<double>(dataSize) / byteRate;
    return true;
}

constexpr std::size_t kOggPageHeader = 27;

// The duration from the first packet's sample rate and the last page's granule position, for
// Vorbis and Opus; 0 for other codecs.
bool ParseOgg(std::string_view b, double& duration, std::string& error) {
    if (b.size() < kOggPageHeader || b[4] != 0) {
        error = "OGG page header is broken";
        return false;
    }
    const std::size_t segments = static_cast<unsigned char>(b[26]);
    // The page header is followed by a table with one byte per segment, and the first packet
    // starts after it: with one segment, at 28.
    const std::size_t packet = kOggPageHeader + segments;
    if (b.size() < packet) {
        error = "OGG page header is cut short";
        return false;
    }
    const std::string_view first = b.substr(packet);
    double rate = 0;
    std::uint64_t preSkip = 0;
    if (first.size() >= 16 && first[0] == 1 && first.substr(1, 6) == "vorbis") {
        rate = Le32(first, 12);
    } else if (first.size() >= 12 && first.substr(0, 8) == "OpusHead") {
        rate = 48000;  // Opus granule positions always count 48 kHz samples
        preSkip = Le16(first, 10);
    }
    duration = 0;
    // An unknown codec or a zero rate is no error: the clip is accepted with duration 0.
    if (rate <= 0) return true;
    // Searches backwards for the last page header. The decrement in the test makes the first
    // position size − 27, or 73 for 100 bytes, so a whole header fits at each position tried; the
    // length check at the top keeps the subtraction from wrapping.
    for (std::size_t at = b.size() - kOggPageHeader + 1; at-- > 0;) {
        if (b.substr(at, 4) != "OggS" || b[at + 4] != 0) continue;
        const std::uint64_t granule = Le64(b, at + 6);
        if (granule == ~std::uint64_t{0}) continue;  // a page on which no packet ends
        // An Opus granule of 96312 with a pre-skip of 312 gives 96000 / 48000 = 2 seconds. A
        // granule not above the pre-skip leaves 0, where the unsigned subtraction would wrap.
        if (granule > preSkip) duration = static_cast<double>(granule - preSkip) / rate;
        break;
    }
    return true;
}

}  // namespace

// The format and length from the header; false (and `error` set) for a file of neither kind.
bool AudioClip::Check(std::string_view b, Format& format, double& duration, std::string& error) {
    duration = 0;
    if (b.size() >= 12 && b.substr(0, 4) == "RIFF" && b.substr(8, 4) == "WAVE") {
        format = Format::Wav;
        return ParseWav(b, duration, error);
    }
    if (b.size() >= 4 && b.substr(0, 4) == "OggS") {
        format = Format::Ogg;
        return ParseOgg(b, duration, error);
    }
    error = "not a WAV (RIFF/WAVE) or OGG file";
    return false;
}

std::shared_ptr<const AudioClip> AudioClip::FromBytes(std::string path, std::string bytes, std::string& error) {
    Format format = Format::Wav;
    double duration = 0;
    // Check has to read the bytes before they are moved into the clip.
    if (!Check(bytes, format, duration, error)) return nullptr;
    return std::shared_ptr<const AudioClip>(new AudioClip(std::move(path), std::move(bytes), {}, format, duration));
}

std::shared_ptr<const AudioClip> AudioClip::InFile(std::string path, std::filesystem::path file, std::string_view bytes,
                                                   std::string& error) {
    Format format = Format::Wav;
    double duration = 0;
    // The bytes are only looked at here; the clip stores an empty string in their place and keeps
    // the file's path.
    if (!Check(bytes, format, duration, error)) return nullptr;
    return std::shared_ptr<const AudioClip>(new AudioClip(std::move(path), {}, std::move(file), format, duration));
}

}  // namespace engine
