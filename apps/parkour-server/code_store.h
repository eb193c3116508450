#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace parkour_server {

/// Codes by decimal type, in the order they are handed out.
using CodeLists = std::map<std::int32_t, std::vector<std::string>>;

/// The activation codes to hand out, by type, and which of them went out. A code marked handed
/// out is never handed out again, across crashes, restarts and servers sharing one database.
/// One instance is one database connection: use it from one thread at a time.
class CodeStore {
public:
    enum class Outcome { Drawn, UnknownType, NoneLeft, NotRecorded };
    struct Draw {
        Outcome outcome;
        /// The code when Drawn; the database's error text when NotRecorded (never a code).
        std::string text;
    };
    struct ImportCount {
        std::int64_t added = 0;
        std::int64_t markedUsed = 0;
    };

    virtual ~CodeStore() = default;

    /// Takes the first code of `type` not handed out and marks it handed out, in one transaction
    /// committed before the code is returned. NotRecorded when the mark could not be stored:
    /// then nothing went out.
    virtual Draw DrawCode(std::int32_t type) = 0;

    /// Adds the codes of `codes` not stored yet (a type with an empty list still becomes known)
    /// and marks those of `used` handed out, adding any it lacks as handed out, in one
    /// transaction. With `onlyIfEmpty` nothing is done when the store already knows a type
    /// (`imported` false): servers starting together import once.
    virtual bool Import(const CodeLists& codes, const CodeLists& used, bool onlyIfEmpty, bool& imported,
                        ImportCount& count, std::string& error) = 0;

    /// Whether the store knows no code type yet.
    virtual bool IsEmpty(bool& empty, std::string& error) = 0;

    /// Codes not handed out, by known type (0 for a type with none left).
    virtual bool Left(std::map<std::int32_t, std::int64_t>& left, std::string& error) = 0;

    /// A round trip to the database.
    virtual bool Ping(std::string& error) = 0;
};

/// A code the game can keep in its save and scramble unit by unit: printable ASCII, no white
/// space, and neither "," nor ";", which separate its save lists.
bool IsValidCode(const std::string& code);

/// Reads {"1": ["CODE", ...], ...}; false with `error` set when the file is not that.
bool ReadCodeLists(const std::string& file, CodeLists& lists, std::string& error);

}  // namespace parkour_server
