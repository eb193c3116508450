#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parkour {

/// A reward item.
struct TinyItem {
    int32_t type = 0;
    int32_t num = 0;
    std::string url;
    std::string name;
    int32_t id = 0;
    int32_t voiceId = 0;

    TinyItem() = default;
    TinyItem(std::string name, std::string url, int32_t num)
        : num(num), url(std::move(url)), name(std::move(name)) {}
    TinyItem(std::string name, std::string url, int32_t num, int32_t type)
        : type(type), num(num), url(std::move(url)), name(std::move(name)) {}
};

/// Parser for compact reward-item strings: "type,id,num" items separated by ";".
class ItemUtil {
  public:
    /// Fields 1 to 3 of `text` split at ",": nothing with fewer than three fields, and nothing
    /// (logged) when one of them is not a decimal int. Further fields are ignored.
    static std::optional<TinyItem> GetTinyItem(std::string_view text);
    /// GetTinyItem of every ";"-separated piece longer than two characters, in order; pieces
    /// that yield nothing are left out.
    static std::vector<TinyItem> GetTinyItmeList(std::string_view text);
};

}  // namespace parkour
