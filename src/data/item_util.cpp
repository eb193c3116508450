/*
 * Parses reward strings into items, leaving out pieces that do not parse instead of rejecting the
 * whole string.
 */
#include "data/item_util.h"

#include "data/decimal_text.h"
#include "engine/app_context.h"

namespace parkour {

std::optional<TinyItem> ItemUtil::GetTinyItem(std::string_view text) {
    // Empty fields are kept so that positions hold: dropping them would turn "1,,5,7" into id 5
    // and num 7.
    const auto fields = SplitKeepEmpty(text, ',');
    if (fields.size() < 3) return std::nullopt;
    const auto type = ParseInt32(fields[0]);
    const auto id = ParseInt32(fields[1]);
    const auto num = ParseInt32(fields[2]);
    if (!type || !id || !num) {
        engine::AppContext::Current().GetEngine().GetLog().Error(
            "reward item '" + std::string(text) + "' has a field that is not a decimal int; skipped");
        return std::nullopt;
    }
    TinyItem item;
    item.type = *type;
    item.id = *id;
    item.num = *num;
    return item;
}

std::vector<TinyItem> ItemUtil::GetTinyItmeList(std::string_view text) {
    std::vector<TinyItem> items;
    for (auto piece : SplitKeepEmpty(text, ';')) {
        // Skips the empty piece after a closing ";" and also ",,", which has three fields and
        // would otherwise be logged.
        if (piece.size() <= 2) continue;
        if (auto item = GetTinyItem(piece)) items.push_back(std::move(*item));
    }
    return items;
}

}  // namespace parkour
