#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace parkour_server {

/// The activation codes to hand out, by code type, and the ones already handed out. The codes
/// file is read once; handed-out codes are remembered in a file beside it (its name plus
/// ".used"), rewritten atomically before a code leaves, so no code goes out twice, not even
/// across a crash or a restart. Any thread.
class CodeStore {
public:
    enum class Outcome { Drawn, UnknownType, NoneLeft, NotRecorded };
    struct Draw {
        Outcome outcome;
        std::string code;  // when Drawn
    };

    /// Reads both files (a missing used-file is an empty one); false with `error` set when
    /// either is not what it should be.
    bool Load(const std::filesystem::path& codesFile, std::string& error);

    /// The next code of `type` not yet handed out, recorded as handed out.
    Draw DrawCode(std::int32_t type);

    std::filesystem::path UsedFile() const;
    /// Codes of `type` still to hand out.
    std::size_t Left(std::int32_t type) const;

    /// A code the game can keep in its save and scramble unit by unit: printable ASCII, no
    /// white space, and neither "," nor ";", which separate its save lists.
    static bool IsValidCode(const std::string& code);

private:
    bool WriteUsed(std::string& error) const;

    mutable std::mutex mutex_;
    std::filesystem::path codesFile_;
    std::map<std::int32_t, std::vector<std::string>> codes_;
    std::map<std::int32_t, std::set<std::string>> used_;
};

}  // namespace parkour_server
