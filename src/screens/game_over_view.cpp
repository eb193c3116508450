/*
 * Shows the distance of a finished run beside the best one and offers a restart. InitUI must come
 * first, because it finds the text fields and attaches the click handler; both InitData overloads
 * then end in Fill, which starts the open animation and writes the texts.
 */
#include "screens/game_over_view.h"

#include <string>

#include "data/game_data.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "frame/event_config.h"
#include "frame/event_mgr.h"
#include "ui/ui_component.h"
#include "ui/widgets.h"
#include "view/normal_info.h"

namespace parkour {

ViewAttr GameOverView::Attr() { return {"Game/UI/Game", "Game", "Frame_gameover", false}; }

void GameOverView::InitUI() {
    maxNumText = ui ? ui->GetChildAs<ui::TextField>("n14") : nullptr;
    numText = ui ? ui->GetChildAs<ui::TextField>("n17") : nullptr;
    if (!maxNumText || !numText) GetEngine().GetLog().Error("GameOverView: the package lacks n14 or n17");
    InitEvent();
}

void GameOverView::InitEvent() {
    auto* button = SearchChild("n9");
    if (!button) return;
    // Held weakly: the button is part of the view's own UI, so a shared pointer in its handler
    // would keep the view alive.
    std::weak_ptr<GameOverView> weak = std::static_pointer_cast<GameOverView>(shared_from_this());
    button->OnClick().Add([weak] {
        if (auto self = weak.lock()) self->Restart();
    });
}

void GameOverView::InitData() {
    BaseView::InitData();
    Fill(NormalInfo{});
}

void GameOverView::InitData(const std::any& data) {
    BaseView::InitData(data);
    if (const auto* info = DataAs<NormalInfo>(data)) {
        Fill(*info);
    } else {
        GetEngine().GetLog().Error("GameOverView: opened without a NormalInfo; the distance shows 0");
        Fill(NormalInfo{});
    }
}

void GameOverView::Fill(const NormalInfo& info) {
    OnShowAnimation();
    // Either field may be null when the package lacks it; the pop-up still opens and only that
    // text is left alone.
    if (maxNumText) maxNumText->SetText(std::to_string(GameData::Instance().Save().maxDistance) + "M");
    // index is -1 when nobody set it: no distance yet.
    if (numText) numText->SetText(std::to_string(info.index < 0 ? 0 : info.index) + "M");
}

void GameOverView::Restart() {
    OnHideAnimation();
    EventMgr::Ins().DispachEvent(EventConfig::GAME_RESTART);
}

}  // namespace parkour
