#include "frame/event_behaviour.h"

#include "engine/app_context.h"
#include "frame/event_config.h"
#include "frame/event_mgr.h"
#include "frame/resource_util.h"
#include "ui/ui_root.h"

namespace parkour {

void EventBehaviour::OnCreate() {
    // Shared ownership: the bus keeps the listener, and so this component, for good.
    auto self = std::static_pointer_cast<EventBehaviour>(shared_from_this());
    EventMgr::Ins().RegisterEvent(EventConfig::SOUND_CLICK_BTN, [self] { self->PlayClickSound(); });
}

void EventBehaviour::PlayClickSound() {
    auto& root = engine::AppContext::Current().Single<ui::UiRoot>();
    if (root.ButtonSound().empty()) return;
    root.PlayClick(ResourceUtil::LoadAudio(root.ButtonSound()), 0.5f);
}

}  // namespace parkour
