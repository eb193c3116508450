#include "screens/game_language.h"

#include <algorithm>
#include <cstdlib>

#include "engine/app_context.h"
#include "screens/game_settings.h"
#include "ui/text_catalogue.h"

namespace parkour {

bool IsGameLanguage(std::string_view language) {
    return std::find(kGameLanguages.begin(), kGameLanguages.end(), language) != kGameLanguages.end();
}

std::string LanguageFromLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    std::string_view locale;
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (value != nullptr && *value != '\0') {
            locale = value;
            break;
        }
    }
    // "zh_CN.UTF-8@stroke": the language is what comes before the territory, codeset and modifier.
    const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
    if (language.empty() || language == "C" || language == "POSIX" || language == "zh") return "zh";
    return "en";
}

std::string LanguageFromEnvironment() {
    return LanguageFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

void ChooseStartLanguage(engine::AppContext& context, std::string_view flag) {
    auto& texts = context.Single<ui::TextCatalogue>();
    texts.SetFallback(std::string(kFallbackLanguage));
    if (!flag.empty()) {
        texts.SetLanguage(flag);
        return;
    }
    auto& store = context.Single<GameSettingsStore>();
    if (store.Get().language.empty()) {
        GameSettings settings = store.Get();
        settings.language = LanguageFromEnvironment();
        store.Set(settings);
    }
    texts.SetLanguage(store.Get().language);
}

void ChangeLanguage(engine::AppContext& context, const std::string& language) {
    if (!IsGameLanguage(language)) return;
    context.Single<ui::TextCatalogue>().SetLanguage(language);
    auto& store = context.Single<GameSettingsStore>();
    GameSettings settings = store.Get();
    settings.language = language;
    store.Set(settings);
}

}  // namespace parkour
