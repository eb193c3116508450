/*
 * Looks up the game's texts in the catalogue of the current application context and picks the
 * language to show. Tr and TrCount return finished strings, while Local and LocalCount return the
 * key with its arguments for a text field to resolve. The language comes from the locale variables
 * through LanguageFromLocale, and ShowLanguage then sets it on the catalogue.
 */
#include "data/texts.h"

#include <algorithm>
#include <cstdlib>

#include "engine/app_context.h"

namespace parkour {

bool IsGameLanguage(std::string_view language) {
    return std::find(kGameLanguages.begin(), kGameLanguages.end(), language) != kGameLanguages.end();
}

std::string LanguageFromLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    std::string_view locale;
    // The first value that is set decides alone: with LC_ALL "C" and LANG "en_US.UTF-8" the result
    // is "zh", because LANG is not reached.
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (value != nullptr && *value != '\0') {
            locale = value;
            break;
        }
    }
    // "zh_CN.UTF-8@stroke": the language is what comes before the territory, codeset and modifier.
    const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
    // "zh_TW" is cut to "zh" and "de_DE.UTF-8" to "de", which gives "en". A locale without a
    // separator is compared whole.
    if (language.empty() || language == "C" || language == "POSIX" || language == "zh") return "zh";
    return "en";
}

std::string LanguageFromEnvironment() {
    return LanguageFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

void ShowLanguage(std::string_view language) {
    Texts().SetFallback(std::string(kFallbackLanguage));
    Texts().SetLanguage(language);
}

ui::TextCatalogue& Texts() { return engine::AppContext::Current().Single<ui::TextCatalogue>(); }

std::string Tr(std::string_view key, const ui::TextArgs& args) { return Texts().Text(key, args); }

std::string TrCount(std::string_view key, long long count, const ui::TextArgs& args) {
    return Texts().Count(key, count, args);
}

// The empty optional marks a text without a count; LocalCount fills it.
ui::LocalText Local(std::string_view key, ui::TextArgs args) { return {std::string(key), std::move(args), std::nullopt}; }

ui::LocalText LocalCount(std::string_view key, long long count, ui::TextArgs args) {
    return {std::string(key), std::move(args), count};
}

void ShowTableName(ui::TextField& field, const std::string& key, const std::string& tableName) {
    if (Texts().Known(key)) {
        field.SetText(Local(key));
    } else {
        field.SetText(tableName);
    }
}

// Appended, not added to a literal: that trips a false overflow warning of GCC 12.
std::string RoleNameKey(int id) { return std::string("roles.actor").append(std::to_string(id)); }
std::string SkinNameKey(int id) { return std::string("roles.skin").append(std::to_string(id)); }

}  // namespace parkour
