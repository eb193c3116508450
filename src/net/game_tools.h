#pragma once

#include <string>
#include <string_view>

namespace parkour {

/// The code descrambler and the key it shares with the server. The key is a secret: nothing
/// logs it.
class GameTools {
public:
    static constexpr const char* DEFAULT_SECRET_KEY = "KPZ.RVN";

    static const std::string& secretKey();
    /// An empty key is refused (logged without the value) and the current one kept.
    static bool SetSecretKey(std::string key);

    /// Exclusive-or of each 16-bit text unit of `content` with unit (i mod key length) of the
    /// key; its own inverse. Texts are UTF-8 outside; units that form no character (a lone
    /// surrogate) are carried in the same three-byte form, so a round trip loses nothing.
    /// Bytes of `content` that are not UTF-8 read as U+FFFD.
    static std::string Encrypt(std::string_view content);
    static std::string Encrypt(std::string_view content, std::string_view key);
    static std::u16string Encrypt(std::u16string_view content, std::u16string_view key);
};

}  // namespace parkour
