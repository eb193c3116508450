/*
 * Plays an effect under the pointer whenever it goes down. Each late update first drops the
 * holders whose effect has gone, then may add one through PlayEffect, which wraps an instance of
 * the template in a holder and places it in the layer's coordinates. InitUI loads the template and
 * publishes the view in a slot of the application context, where Ins finds it.
 */
#include "screens/touch_screen_view.h"

#include <algorithm>

#include "engine/app_context.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/scene_object.h"
#include "frame/auto_destroy.h"
#include "ui/graph_holder.h"
#include "ui/ui_component.h"
#include "ui/ui_root.h"

namespace parkour {

namespace {
// Weak, so the slot does not keep a released view alive.
struct TouchLayerSlot {
    std::weak_ptr<TouchScreenView> view;
};
TouchLayerSlot& TheSlot() {
    return engine::AppContext::Current().Single<TouchLayerSlot>();
}
}  // namespace

ViewAttr TouchScreenView::Attr() {
    return {"Game/UI/Game", "Game", "TouchScreen", false};
}

TouchScreenView* TouchScreenView::Ins() {
    // Another owner can still hold a view that is already destroyed, so a successful lock alone is
    // not enough.
    auto view = TheSlot().view.lock();
    return view && !view->IsDestroyed() ? view.get() : nullptr;
}

void TouchScreenView::InitUI() {
    effectTemplate = GetEngine().GetTemplates().Load(EFFECT_PATH);
    TheSlot().view = std::static_pointer_cast<TouchScreenView>(shared_from_this());
}

int TouchScreenView::EffectCount() const {
    return static_cast<int>(holders_.size());
}

void TouchScreenView::OnLateUpdate() {
    RemoveFinishedHolders();
    if (engine::AppContext::Current().Single<engine::Input>().PointerDown()) PlayEffect();
}

void TouchScreenView::PlayEffect() {
    if (!ui || !effectTemplate) return;
    auto holder = std::make_shared<ui::GraphHolder>();
    holder->SetSize({HOLDER_SIZE, HOLDER_SIZE});
    ui->AddChild(holder);

    auto effect = GetEngine().GetTemplates().Instantiate(*effectTemplate);
    if (!effect) {
        // The holder is already a child of the layer and not yet in holders_, so no later sweep
        // would remove it.
        holder->Dispose();
        return;
    }
    auto wrapper = std::make_shared<ui::ObjectWrapper>(effect);
    holder->SetWrapper(wrapper);

    auto& context = engine::AppContext::Current();
    // Input positions are already top-left based, as the layer's coordinates are.
    const glm::vec2 pixel = context.Single<engine::Input>().PointerPosition();
    effect->SetActive(true);
    // Two steps: screen pixels to the root's design units, then root coordinates to the layer's
    // own.
    holder->SetPosition(ui->RootToLocal(context.Single<ui::UiRoot>().ScreenToDesign(pixel)));

    auto autoDestroy = effect->AddComponent<AutoDestroy>();
    if (autoDestroy) autoDestroy->goWrapper = wrapper;
    holders_.push_back(std::move(holder));
}

void TouchScreenView::RemoveFinishedHolders() {
    std::erase_if(holders_, [](const std::shared_ptr<ui::GraphHolder>& holder) {
        const auto& wrapper = holder->Wrapper();
        const bool gone =
            !wrapper || wrapper->Disposed() || !wrapper->Target() || wrapper->Target()->IsDestroyed();
        // The predicate also disposes the holder: erasing it from the list alone would only drop
        // this reference. Holders disposed elsewhere are erased too.
        if (gone) holder->Dispose();
        return gone || holder->Disposed();
    });
}

}  // namespace parkour
