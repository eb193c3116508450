#include "screens/begin_game.h"

#include "data/game_data.h"
#include "engine/app_context.h"
#include "engine/scene_object.h"
#include "host/sdk_controller.h"
#include "host/sdk_mgr.h"
#include "screens/main_view.h"
#include "screens/privacy_view.h"
#include "screens/splash_view.h"
#include "screens/start_preloading.h"
#include "screens/touch_screen_view.h"
#include "ui/packages.h"
#include "ui/ui_root.h"
#include "view/game_driver.h"
#include "view/ui_mgr.h"

namespace parkour {

namespace {
struct BeginGameSlot {
    std::weak_ptr<BeginGame> ins;
};
BeginGameSlot& TheSlot() {
    return engine::AppContext::Current().Single<BeginGameSlot>();
}

// The packages whose windows the factory builds without adding them itself.
constexpr const char* kWindowPackages[] = {"Game/UI/Common", "Game/UI/Frame_Giftchange",
                                           "Game/UI/Frame_Giftpack"};
}  // namespace

BeginGame* BeginGame::ins() {
    auto found = TheSlot().ins.lock();
    return found && !found->IsDestroyed() ? found.get() : nullptr;
}

void BeginGame::initUiInfos() {
    auto& context = engine::AppContext::Current();
    auto& engine = GetEngine();
    auto& root = context.Single<ui::UiRoot>();
    root.SetDefaultFont(SYSTEM_FONT);

    GameDriver::Create(engine);

    // Only one receiver for the life of the process, even when the start scene loads again.
    CreateHostReceiver(context);
    SDKController::SetOpenMainView([] { UIMgr::Ins().showViewWithReleaseOthers<MainView>(); });

    auto& packages = context.Single<ui::UiPackages>();
    for (const char* path : kWindowPackages) {
        // The windows of later screens bring their packages with them: until then a missing one
        // is expected, and the window's own factory reports it when it is opened.
        if (engine.GetResources().Resolve(path, engine::Resources::kJsonExtensions))
            packages.AddPackage(path);
    }

    root.SetDefaultFont(SCREEN_FONT);
    root.SetButtonSound(BUTTON_SOUND);
    TheSlot().ins = std::static_pointer_cast<BeginGame>(shared_from_this());
    UIMgr::Ins().SetUiParent(&Object());
}

void BeginGame::OnStart() {
    auto& views = UIMgr::Ins();
    views.showNextView<TouchScreenView>();
    // While the first screens show, the main screen's runner is read on threads of its own.
    ReadChosenRunnerAhead(GetEngine());
    if (GameData::Instance().Save().privacyType == 0) {
        views.showNextView<PrivacyView>();
        return;
    }
    views.showNextView<SplashView>();
    SdkMgr::Ins().OnAgreedPrivaty();
}

}  // namespace parkour
