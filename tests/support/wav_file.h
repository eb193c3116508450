#pragma once

#include <cstdint>
#include <string>

namespace testing_support {

/// A PCM WAV file of `seconds` of silence at 8 kHz mono, 16 bits: a clip for tests to load.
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

}  // namespace testing_support
