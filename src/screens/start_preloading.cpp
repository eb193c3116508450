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

namespace {

/// The drawing at which the runner is read: after the renderer's warm-up frames, well within the
/// splash's second.
constexpr int kRunnerReadAt = 5;

/// A save naming a role the game lacks is left to the main screen, which says so and shows the
/// first role.
void ReadChosenRunner(engine::Engine& engine) {
    const auto& save = GameData::Instance().Save();
    const std::string path = UrlUtil::GetRolebUrl(RoleModelKey(save.actorId, save.skinId));
    if (engine.GetResources().Resolve(path, engine::Resources::kJsonExtensions)) engine.GetTemplates().ReadModels(path);
}

}  // namespace

int StartPreloading(engine::AppContext& context) {
    auto drawings = std::make_shared<int>(0);
    auto nextSound = std::make_shared<std::size_t>(0);
    return context.GetEngine().AddFrameHook(engine::FramePhase::Draw, [&context, drawings, nextSound] {
        if (++*drawings < 2) return;
        *nextSound = GameSounds::PreloadShortSound(context.Single<engine::AudioSystem>(), *nextSound);
        if (*drawings == kRunnerReadAt) ReadChosenRunner(context.GetEngine());
    });
}

}  // namespace parkour
