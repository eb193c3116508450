#include "data/texts.h"

#include "engine/app_context.h"

namespace parkour {

ui::TextCatalogue& Texts() { return engine::AppContext::Current().Single<ui::TextCatalogue>(); }

std::string Tr(std::string_view key, const ui::TextArgs& args) { return Texts().Text(key, args); }

std::string TrCount(std::string_view key, long long count, const ui::TextArgs& args) {
    return Texts().Count(key, count, args);
}

ui::LocalText Local(std::string_view key, ui::TextArgs args) { return {std::string(key), std::move(args), std::nullopt}; }

ui::LocalText LocalCount(std::string_view key, long long count, ui::TextArgs args) {
    return {std::string(key), std::move(args), count};
}

}  // namespace parkour
