#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/text_catalogue.h"
#include "ui/widgets.h"

namespace parkour {

/// The game's texts, from the catalogue of the player's language (assets/Game/Lang/<language>/,
/// docs/languages.md). `Tr` gives a text as it reads now; `Local` gives one that a text field keeps
/// following when the language changes. Counted texts pick their number form by `count`, which
/// also fills their `{n}`.
std::string Tr(std::string_view key, const ui::TextArgs& args = {});
std::string TrCount(std::string_view key, long long count, const ui::TextArgs& args = {});
ui::LocalText Local(std::string_view key, ui::TextArgs args = {});
ui::LocalText LocalCount(std::string_view key, long long count, ui::TextArgs args = {});

/// A name from a configuration table in the player's language: the catalogue's text under `key`
/// when it has one, else the table's own name as it stands.
void ShowTableName(ui::TextField& field, const std::string& key, const std::string& tableName);
/// The keys of role and skin names, by their table ids: "roles.actor2", "roles.skin20021".
std::string RoleNameKey(int id);
std::string SkinNameKey(int id);

/// The languages the game's texts are written in; Chinese is the one that stands in for a
/// missing text.
inline const std::vector<std::string> kGameLanguages = {"zh", "en"};
inline constexpr std::string_view kFallbackLanguage = "zh";

bool IsGameLanguage(std::string_view language);

/// The language a locale asks for, from the first set of LC_ALL, LC_MESSAGES and LANG (null or
/// empty counts as unset): Chinese for a Chinese locale ("zh_CN.UTF-8") and for none at all (unset,
/// "C", "C.UTF-8", "POSIX"), English for any other.
std::string LanguageFromLocale(const char* lcAll, const char* lcMessages, const char* lang);
/// The same, from this process's environment.
std::string LanguageFromEnvironment();

/// Shows `language` (one of kGameLanguages), Chinese standing in for missing texts.
void ShowLanguage(std::string_view language);

/// The catalogue of the current application context.
ui::TextCatalogue& Texts();

}  // namespace parkour
