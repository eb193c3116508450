/*
 * Shows a short text in a pop-up that closes by itself. ShowTipsView wraps the text in a
 * GameTipsInfo and queues the view with it; InitData writes the text into the field that InitUI
 * found, then starts the routine that opens, waits and closes.
 */
#include "screens/tips_view.h"

#include "engine/engine.h"
#include "ui/ui_component.h"
#include "ui/widgets.h"
#include "view/ui_mgr.h"

namespace parkour {

ViewAttr TipsView::Attr() {
    return {"Game/UI/Common", "Common", "Frame_gain", false};
}

void TipsView::InitUI() {
    context = ui ? ui->GetChildAs<ui::TextField>("n1") : nullptr;
    InitEvent();
}

void TipsView::InitData(const std::any& data) {
    const auto* tip = DataAs<GameTipsInfo>(data);
    if (!tip) {
        GetEngine().GetLog().Error("TipsView: opened without a GameTipsInfo; nothing to show");
        return;
    }
    // Copied, because the pointer refers into the caller's std::any.
    info = *tip;
    if (context) context->SetText(info.context);
    StartRoutine(OnShow());
}

engine::Routine TipsView::OnShow() {
    OnShowAnimation();
    // The second counts from the start of the open animation, which is not awaited.
    co_await engine::WaitSeconds{1};
    OnHideAnimation();
}

// Defined beside the tips view, so that the view library needs no screen class.
void UIMgr::ShowTipsView(const std::string& context) {
    GameTipsInfo info;
    info.context = context;
    showNextPopupView<TipsView, GameTipsInfo>(std::move(info));
}

}  // namespace parkour
