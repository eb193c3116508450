/*
 * Keeps one weak reference to the current driver in the app context, written when a driver
 * component is created and read by Ins, so this slot never keeps a driver alive. Delayed actions
 * run as routines on the driver itself.
 */
#include "view/game_driver.h"

#include "engine/app_context.h"
#include "engine/scene_object.h"

namespace parkour {

namespace {
struct DriverSlot {
    std::weak_ptr<GameDriver> driver;
};
DriverSlot& TheSlot() {
    return engine::AppContext::Current().Single<DriverSlot>();
}
}  // namespace

GameDriver* GameDriver::Ins() {
    // An expired reference and a component already marked destroyed both read as no driver, since
    // a destroyed component can still be held by a shared pointer.
    auto driver = TheSlot().driver.lock();
    return driver && !driver->IsDestroyed() ? driver.get() : nullptr;
}

std::shared_ptr<GameDriver> GameDriver::Create(engine::Engine& engine) {
    auto object = engine.CreateObject("GameDriver");
    object->KeepAcrossScenes();
    return object->AddComponent<GameDriver>();
}

void GameDriver::OnCreate() {
    TheSlot().driver = std::static_pointer_cast<GameDriver>(shared_from_this());
}

void GameDriver::DealyDoAction(std::function<void()> action, float second) {
    StartRoutine(DelaySecondDoSth(std::move(action), second));
}

engine::Routine GameDriver::DelaySecondDoSth(std::function<void()> action, float second) {
    // A wait of 0 still resumes on a later frame, so the action never runs inside the call.
    co_await engine::WaitSeconds{second};
    if (action) action();
}

}  // namespace parkour
