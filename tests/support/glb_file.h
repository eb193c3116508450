#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

/// A binary glTF file put together from a JSON document and a binary chunk, for broken models.
inline std::string MakeGlb(const nlohmann::json& document, const std::string& binary) {
    std::string json = document.dump();
    while (json.size() % 4 != 0) json += ' ';
    std::string bin = binary;
    while (bin.size() % 4 != 0) bin += '\0';
    const auto u32 = [](std::uint32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); };
    std::string out = "glTF" + u32(2);
    const std::uint32_t total = static_cast<std::uint32_t>(12 + 8 + json.size() + (bin.empty() ? 0 : 8 + bin.size()));
    out += u32(total) + u32(static_cast<std::uint32_t>(json.size())) + "JSON" + json;
    if (!bin.empty()) out += u32(static_cast<std::uint32_t>(bin.size())) + std::string("BIN\0", 4) + bin;
    return out;
}

/// The bytes of floats, as a glTF buffer holds them.
inline std::string FloatBytes(const std::vector<float>& values) {
    std::string out(values.size() * 4, '\0');
    std::memcpy(out.data(), values.data(), out.size());
    return out;
}

inline std::string ReadWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

}  // namespace testing_support
