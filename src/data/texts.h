#pragma once

#include <string>
#include <string_view>

#include "ui/text_catalogue.h"

namespace parkour {

/// The game's texts, from the catalogue of the player's language (assets/Game/Lang/<language>/,
/// docs/languages.md). `Tr` gives a text as it reads now; `Local` gives one that a text field keeps
/// following when the language changes. Counted texts pick their number form by `count`, which
/// also fills their `{n}`.
std::string Tr(std::string_view key, const ui::TextArgs& args = {});
std::string TrCount(std::string_view key, long long count, const ui::TextArgs& args = {});
ui::LocalText Local(std::string_view key, ui::TextArgs args = {});
ui::LocalText LocalCount(std::string_view key, long long count, ui::TextArgs args = {});

/// The catalogue of the current application context.
ui::TextCatalogue& Texts();

}  // namespace parkour
