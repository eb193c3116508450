#include "screens/start_preloading.h"

#include <memory>

#include "data/game_data.h"
#include "data/game_sounds.h"
#include "data/url_util.h"
#include "engine/app_context.h"
#include "engine/audio.h"
#include "engine/resources.h"
#include "engine/templates.h"
#include "screens/role_choice.h"

namespace parkour {

void ReadChosenRunnerAhead(engine::Engine& engine) {
    // A save naming a role the game lacks is left to the main screen, which says so and shows
    // the first role.
    const auto role = SavedRole(GameData::Instance().Save());
    if (!role) return;
    const std::string path = UrlUtil::GetRolebUrl(role->key);
    if (engine.GetResources().Resolve(path, engine::Resources::kJsonExtensions)) engine.GetTemplates().ReadModels(path);
}

int StartPreloading(engine::AppContext& context) {
    auto drawings = std::make_shared<int>(0);
    auto nextSound = std::make_shared<std::size_t>(0);
    return context.GetEngine().AddFrameHook(engine::FramePhase::Draw, [&context, drawings, nextSound] {
        if (++*drawings < 2) return;
        *nextSound = GameSounds::PreloadShortSound(context.Single<engine::AudioSystem>(), *nextSound);
    });
}

}  // namespace parkour
