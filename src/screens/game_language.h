#pragma once

#include <string>
#include <string_view>

#include "data/texts.h"

namespace engine {
class AppContext;
}  // namespace engine

namespace parkour {

/// Sets the catalogue's language at start: `flag` (--lang) when given, for this start only;
/// else the one in the settings; else the locale's, which a first start keeps in the settings.
void ChooseStartLanguage(engine::AppContext& context, std::string_view flag);

/// The player's choice in the settings pop-up: shown at once and kept in the settings.
void ChangeLanguage(engine::AppContext& context, const std::string& language);

}  // namespace parkour
