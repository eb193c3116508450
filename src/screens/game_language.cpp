/*
 * Sets the text language at start and on the player's choice, and keeps it through
 * GameSettingsStore, whose Set also writes the file.
 */
#include "screens/game_language.h"

#include "engine/app_context.h"
#include "screens/game_settings.h"

namespace parkour {

void ChooseStartLanguage(engine::AppContext& context, std::string_view flag) {
    if (!flag.empty()) {
        ShowLanguage(flag);
        return;
    }
    auto& store = context.Single<GameSettingsStore>();
    if (store.Get().language.empty()) {
        // Edited as a copy: Set compares its argument with the stored settings and does nothing
        // when they are equal.
        GameSettings settings = store.Get();
        settings.language = LanguageFromEnvironment();
        store.Set(settings);
    }
    ShowLanguage(store.Get().language);
}

void ChangeLanguage(engine::AppContext& context, const std::string& language) {
    if (!IsGameLanguage(language)) return;
    ShowLanguage(language);
    auto& store = context.Single<GameSettingsStore>();
    GameSettings settings = store.Get();
    settings.language = language;
    store.Set(settings);
}

}  // namespace parkour
