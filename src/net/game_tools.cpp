/*
 * Scrambles and descrambles text by exclusive-or with a key kept per application context. The
 * UTF-8 overload decodes content and key to 16-bit units, combines them in the unit overload and
 * encodes the result again. Working on units rather than bytes makes the key position advance once
 * per unit, whatever its length in UTF-8.
 */
#include "net/game_tools.h"

#include <cstdint>

#include "engine/app_context.h"

namespace parkour {

namespace {

struct SecretKey {
    std::string key = GameTools::DEFAULT_SECRET_KEY;
};

constexpr char16_t kReplacement = 0xFFFD;

// UTF-8 (surrogates in their three-byte form accepted) to 16-bit units.
std::u16string ToUnits(std::string_view text) {
    std::u16string units;
    units.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        std::uint32_t point = 0;
        if (lead < 0x80) {
            point = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            point = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            point = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            point = lead & 0x07;
        } else {
            // A stray continuation byte or an impossible lead byte costs one replacement unit, and
            // decoding resumes at the next byte.
            units.push_back(kReplacement);
            ++i;
            continue;
        }
        // False when the text ends inside the sequence; the loop below then reads nothing past the
        // end.
        bool ok = i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            point = (point << 6) | (next & 0x3F);
        }
        // Smallest value that needs each length, indexed by the number of extra bytes. The pair C0
        // 80 decodes to 0, below 0x80, so it is refused as overlong and its two bytes give two
        // replacements.
        static constexpr std::uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (!ok || point < kSmallest[extra] || point > 0x10FFFF) {
            units.push_back(kReplacement);
            ++i;
            continue;
        }
        // Values beyond 16 bits become a surrogate pair: 0x1F600 leaves 0xF600, whose upper bits
        // give 0xD83D and lower ten bits 0xDE00.
        if (point >= 0x10000) {
            point -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (point >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (point & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(point));
        }
        i += static_cast<std::size_t>(extra) + 1;
    }
    return units;
}

void PutPoint(std::string& out, std::uint32_t point) {
    if (point < 0x80) {
        out.push_back(static_cast<char>(point));
    } else if (point < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (point >> 6)));
        out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else if (point < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (point >> 12)));
        out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (point >> 18)));
        out.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    }
}

std::string FromUnits(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // Joins a pair back into one value: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The extra step of i skips the low half.
            PutPoint(out, 0x10000 + ((static_cast<std::uint32_t>(unit) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            PutPoint(out, unit);
        }
    }
    return out;
}

}  // namespace

const std::string& GameTools::secretKey() { return engine::AppContext::Current().Single<SecretKey>().key; }

bool GameTools::SetSecretKey(std::string key) {
    if (key.empty()) {
        engine::AppContext::Current().GetEngine().GetLog().Error("an empty secret key is refused; the key stays as it was");
        return false;
    }
    engine::AppContext::Current().Single<SecretKey>().key = std::move(key);
    return true;
}

std::string GameTools::Encrypt(std::string_view content) { return Encrypt(content, secretKey()); }

std::string GameTools::Encrypt(std::string_view content, std::string_view key) {
    return FromUnits(Encrypt(ToUnits(content), ToUnits(key)));
}

std::u16string GameTools::Encrypt(std::u16string_view content, std::u16string_view key) {
    std::u16string result(content);
    if (key.empty()) return result;  // no key, nothing to combine with
    // The key repeats: with a key of 3 units, unit 3 meets key unit 0 again. 0x41 with key unit
    // 0x61 gives 0x20, and 0x20 with 0x61 gives 0x41 back.
    for (std::size_t i = 0; i < result.size(); ++i) result[i] = static_cast<char16_t>(result[i] ^ key[i % key.size()]);
    return result;
}

}  // namespace parkour
