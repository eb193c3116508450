/*
 * Shows a fixed set of poster pages and opens the link that belongs to the page on screen. Either
 * InitData ends in ShowPosters, which stores the configuration list, sets the row renderer and
 * scrolls to the current page. The controller holds the page number and Page() reads it back; the
 * next and previous buttons both go through SwitchController, which moves the controller first and
 * the list after it. InitUI has to run earlier, since it looks up both and wires the buttons.
 */
#include "screens/poster_view.h"

#include <algorithm>
#include <string>

#include "data/game_data.h"
#include "data/url_util.h"
#include "engine/app_context.h"
#include "engine/log.h"
#include "engine/system_services.h"
#include "host/sdk_mgr.h"
#include "screens/main_view.h"
#include "ui/page_controller.h"
#include "ui/ui_component.h"
#include "ui/virtual_list.h"
#include "ui/widgets.h"
#include "view/ui_mgr.h"

namespace parkour {

ViewAttr PosterView::Attr() {
    return {"Game/UI/AD", "AD", "Frame_ad", false};
}

void PosterView::InitUI() {
    if (!ui) return;
    controller = ui->GetController("c1");
    list = ui->GetChildAs<ui::VirtualList>("n0");
    if (!controller || !list) GetEngine().GetLog().Error("PosterView: the component Frame_ad lacks its controller c1 or list n0");
    InitEvent();
}

void PosterView::InitEvent() {
    std::weak_ptr<PosterView> weak = std::static_pointer_cast<PosterView>(shared_from_this());
    // The captured this serves only the child lookup during wiring. The click handler keeps just
    // the weak pointer and the method, so a click after the view is gone does nothing.
    auto onClick = [this, weak](const char* name, void (PosterView::*action)()) {
        auto* button = SearchChild(name);
        if (!button) return;
        button->OnClick().Add([weak, action] {
            if (auto self = weak.lock()) ((*self).*action)();
        });
    };
    if (auto* back = SearchChild("n4")) back->OnClick().Add([] { UIMgr::Ins().showNextView<MainView>(); });
    onClick("n5", &PosterView::OnClickNext);
    onClick("n3", &PosterView::OnClickPre);
    onClick("n7", &PosterView::OnClickGoto);
}

void PosterView::InitData(const std::any& data) {
    if (const auto* entries = DataAs<std::vector<SystemConfig>>(data)) {
        ShowPosters(*entries);
        return;
    }
    GetEngine().GetLog().Error("PosterView: opened without a configuration list; the links stay off");
    // An empty list still shows the posters, because the row count is fixed; only OnClickGoto
    // needs the entries.
    ShowPosters({});
}

void PosterView::InitData() {
    const auto& held = GameData::Instance().configs;
    ShowPosters(held ? *held : std::vector<SystemConfig>{});
}

void PosterView::ShowPosters(std::vector<SystemConfig> entries) {
    // Stored before the list check, so that the link button has its entries even when n0 is
    // missing.
    configs = std::move(entries);
    if (!list) return;
    std::weak_ptr<PosterView> weak = std::static_pointer_cast<PosterView>(shared_from_this());
    list->SetItemRenderer([weak](int index, ui::UiComponent& row) {
        if (auto self = weak.lock()) self->RenderPoster(index, row);
    });
    list->SetNumItems(POSTER_COUNT);
    list->RefreshVirtualList();
    // The page is not reset: a later showing starts where the last one was left.
    list->ScrollToView(Page());
}

void PosterView::RenderPoster(int index, ui::UiComponent& row) {
    // Rows count from 0 and pictures from 1: row 0 loads picture 1, row 2 picture 3.
    if (auto* poster = row.GetChildAs<ui::Loader>("n0")) poster->SetUrl(UrlUtil::GetGameBGUrl(std::to_string(index + 1)));
}

int PosterView::Page() const {
    return controller ? controller->SelectedIndex() : 0;
}

void PosterView::SwitchController(int index) {
    // There is no wrap-around: next on page 2 asks for 3 and stays at 2, previous on page 0 asks
    // for -1 and stays at 0.
    BaseView::SwitchController(std::clamp(index, 0, POSTER_COUNT - 1));
    if (list) list->ScrollToView(Page());
}

void PosterView::OnClickNext() {
    SwitchController(Page() + 1);
}

void PosterView::OnClickPre() {
    SwitchController(Page() - 1);
}

void PosterView::OnClickGoto() {
    auto& log = GetEngine().GetLog();
    // The second and third posters share one link.
    const std::size_t entry = Page() == 0 ? 0 : 1;
    // Pages 1 and 2 need two entries: with a single one, 1 <= 1 holds and the tap ends in the log.
    if (configs.size() <= entry) {
        std::string line = "PosterView: the configuration list has no entry ";
        line += std::to_string(entry);
        line += " for the link of page ";
        line += std::to_string(Page());
        log.Error(line);
        return;
    }
    std::string url = "https://";
    url += configs[entry].config_name;
    // A link the browser must not get (empty, spaces, control characters) is refused and logged.
    if (!engine::AppContext::Current().Single<engine::SystemServices>().OpenUrl(url)) return;
    SdkMgr::Ins().SdkGotoDownload();
}

}  // namespace parkour
