#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AppContext;
}  // namespace engine

namespace parkour {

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

/// Sets the catalogue's language at start: `flag` (--lang) when given, for this start only;
/// else the one in the settings; else the locale's, which a first start keeps in the settings.
void ChooseStartLanguage(engine::AppContext& context, std::string_view flag);

/// The player's choice in the settings pop-up: shown at once and kept in the settings.
void ChangeLanguage(engine::AppContext& context, const std::string& language);

}  // namespace parkour
