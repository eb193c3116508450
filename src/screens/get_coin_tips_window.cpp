/*
 * Builds a small window whose three buttons each close it, two of them going on to the run screen
 * or the gift window; InitUI adds the package, creates the window and only then wires the buttons.
 */
#include "screens/get_coin_tips_window.h"

#include "engine/app_context.h"
#include "screens/gift_packge_window.h"
#include "screens/parkour_view.h"
#include "ui/packages.h"
#include "view/ui_mgr.h"

namespace parkour {

ViewAttr GetCoinTipsWindow::Attr() {
    return {"Game/UI/Suit", "Suit", "Frame_lack", false};
}

void GetCoinTipsWindow::InitUI() {
    // The package comes with the shop; added here too so the window never depends on that order.
    engine::AppContext::Current().Single<ui::UiPackages>().AddPackage(Attr().PackagePath());
    CreateWindow<GetCoinTipsWindow>();
    InitEvent();
}

void GetCoinTipsWindow::InitEvent() {
    // The click handlers hold a weak pointer, so they neither keep the window alive nor act after
    // its release; a button missing from the component is skipped without a log entry.
    std::weak_ptr<GetCoinTipsWindow> weak = std::static_pointer_cast<GetCoinTipsWindow>(shared_from_this());
    auto on = [this, weak](const char* name, void (GetCoinTipsWindow::*action)()) {
        if (auto* button = SearchChild(name)) {
            button->OnClick().Add([weak, action] {
                if (auto self = weak.lock()) ((*self).*action)();
            });
        }
    };
    on("n0", &GetCoinTipsWindow::HideWindow);
    on("n7", &GetCoinTipsWindow::GotoParkour);
    on("n8", &GetCoinTipsWindow::ShowGiftPackge);
}

void GetCoinTipsWindow::InitData() { BaseWindow::InitData(); }

void GetCoinTipsWindow::GotoParkour() {
    HideWindow();
    UIMgr::Ins().showNextView<ParkourView>();
}

void GetCoinTipsWindow::ShowGiftPackge() {
    HideWindow();
    UIMgr::Ins().showWindow<GiftPackgeWindow>();
}

}  // namespace parkour
