/*
 * Runs the consent pages: a button switches the page of the controller, quits the game, closes the
 * view or moves on to the splash screen. InitUI fetches the controller and wires the fixed
 * buttons, then InitData picks the first page from the NormalInfo it is given. The close button is
 * wired only when the terms are opened for rereading.
 */
#include "screens/privacy_view.h"

#include <functional>

#include "data/game_data.h"
#include "engine/app_context.h"
#include "engine/engine.h"
#include "engine/system_services.h"
#include "host/sdk_mgr.h"
#include "screens/splash_view.h"
#include "ui/ui_component.h"
#include "view/normal_info.h"
#include "view/ui_mgr.h"

namespace parkour {

namespace {
// Handlers hold the view weakly: the view owns its UI, so a strong hold would keep both alive.
template <class View, class Handler>
void OnClick(View& view, std::string_view child, Handler handler) {
    if (auto* object = view.SearchChild(child)) {
        std::weak_ptr<View> weak = std::static_pointer_cast<View>(view.shared_from_this());
        object->OnClick().Set([weak, handler] {
            // Something else may still hold a view that is already destroyed, so the flag is
            // tested besides the lock. std::invoke also accepts a method inherited from the base
            // class, as OnHideAnimation is.
            if (auto self = weak.lock(); self && !self->IsDestroyed()) std::invoke(handler, *self);
        });
    }
}
}  // namespace

ViewAttr PrivacyView::Attr() {
    return {"Game/UI/Privacy", "Privacy", "Privacy", false};
}

void PrivacyView::InitUI() {
    if (ui) controller = ui->GetController("c1");
    InitEvent();
}

void PrivacyView::InitEvent() {
    OnClick(*this, "n12", &PrivacyView::OnClickCannel);
    OnClick(*this, "n14", &PrivacyView::OnClickContinue);
    OnClick(*this, "n8", &PrivacyView::OnClickText1);
    OnClick(*this, "n10", &PrivacyView::OnClickText2);
    OnClick(*this, "n20", &PrivacyView::OnClickKonw);
    OnClick(*this, "n29", &PrivacyView::OnClickKonw);
}

void PrivacyView::InitData(const std::any& data) {
    OnShowAnimation();
    const auto* info = DataAs<NormalInfo>(data);
    if (!info) {
        GetEngine().GetLog().Error("PrivacyView: opened without a NormalInfo; showing the consent page");
    }
    // The null test comes first, so type is read only from a payload that exists.
    if (!info || info->type == 0) {
        SwitchController(0);
        return;
    }
    SwitchController(3);
    OnClick(*this, "n1", &PrivacyView::OnHideAnimation);
}

void PrivacyView::OnClickCannel() {
    engine::AppContext::Current().Single<engine::SystemServices>().Quit();
}

void PrivacyView::OnClickContinue() {
    SdkMgr::Ins().OnAgreedPrivaty();
    UIMgr::Ins().showNextView<SplashView>();
    auto& data = GameData::Instance();
    data.Save().privacyType = 1;
    // The flag above changes the save in memory; this call comes after it so that the new value is
    // included.
    data.WriteSave();
}

}  // namespace parkour
