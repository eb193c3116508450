#include "screens/start_preloading.h"

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "data/game_sounds.h"
#include "data/url_util.h"
#include "engine/app_context.h"
#include "engine/audio.h"
#include "engine/resources.h"
#include "engine/templates.h"
#include "frame/resource_util.h"
#include "http/http_client.h"
#include "screens/game_view.h"
#include "screens/main_view.h"
#include "screens/parkour_view.h"
#include "screens/poster_view.h"
#include "screens/privacy_view.h"
#include "screens/role_choice.h"
#include "screens/settings_window.h"
#include "screens/suit_view.h"
#include "ui/packages.h"

namespace parkour {

void ReadChosenRunnerAhead(engine::Engine& engine) {
    // A save naming a role the game lacks is left to the main screen, which says so and shows
    // the first role.
    const auto role = SavedRole(GameData::Instance().Save());
    if (!role) return;
    const std::string path = UrlUtil::GetRolebUrl(role->key);
    if (engine.GetResources().Resolve(path, engine::Resources::kJsonExtensions)) engine.GetTemplates().ReadModels(path);
}

namespace {

/// The templates the road places, whose models a run's first frame would read: from the drawing
/// after the renderer's warm-up frames, one a drawing.
constexpr int kRoadReadFrom = 5;

/// The music of the main screen and of a run, read one a drawing after the road's templates: each
/// is over a megabyte, read when its screen first opens.
constexpr const char* kMusic[] = {"bg1", "bg"};

/// The packages of the later screens, read at once: the renderer then knows the size at which
/// each of their pictures is drawn when it uploads them, ahead of those screens.
void AddLaterScreensPackages(engine::AppContext& context) {
    auto& packages = context.Single<ui::UiPackages>();
    const auto& resources = context.GetEngine().GetResources();
    for (const ViewAttr& attr : {MainView::Attr(), PrivacyView::Attr(), ParkourView::Attr(), GameView::Attr(),
                                 SuitView::Attr(), SettingsWindow::Attr(), PosterView::Attr()}) {
        // A missing one is left to its screen, which reports it when it opens.
        if (resources.Resolve(attr.PackagePath(), engine::Resources::kJsonExtensions)) packages.AddPackage(attr.PackagePath());
    }
}

}  // namespace

int StartPreloading(engine::AppContext& context) {
    auto drawings = std::make_shared<int>(0);
    auto nextSound = std::make_shared<std::size_t>(0);
    auto& engine = context.GetEngine();
    std::string folder = UrlUtil::GetPrefabsURL("");
    if (folder.ends_with('/')) folder.pop_back();  // the folder itself, not a name in it
    auto road = std::make_shared<std::vector<std::string>>(
        engine.GetResources().List(folder, engine::Resources::kJsonExtensions));
    auto httpSetUp = std::make_shared<bool>(false);
    return engine.AddFrameHook(engine::FramePhase::Draw, [&context, drawings, nextSound, road, httpSetUp] {
        if (++*drawings < 2) return;
        if (*drawings == 2) AddLaterScreensPackages(context);
        // The HTTP library, loaded on its own thread meanwhile, is set up here rather than at the
        // main screen's first request.
        if (!*httpSetUp) *httpSetUp = http::HttpClient::SetUpIfLoaded();
        *nextSound = GameSounds::PreloadShortSound(context.Single<engine::AudioSystem>(), *nextSound);
        const auto nextTemplate = static_cast<std::size_t>(*drawings - kRoadReadFrom);
        if (*drawings < kRoadReadFrom) return;
        if (nextTemplate < road->size()) {
            context.GetEngine().GetTemplates().ReadModels((*road)[nextTemplate]);
        } else if (const std::size_t music = nextTemplate - road->size(); music < std::size(kMusic)) {
            ResourceUtil::LoadAudio(UrlUtil::GetAudioUrl(kMusic[music]));  // kept by the resource cache
        }
    });
}

}  // namespace parkour
