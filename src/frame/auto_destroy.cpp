/*
 * Starts a wait on a shared routine host when the component starts, and disposes the wrapper once
 * it is over.
 */
#include "frame/auto_destroy.h"

#include "engine/app_context.h"
#include "ui/graph_holder.h"
#include "ui/timers.h"

namespace parkour {

namespace {
// The frame holds the component: the routine outlives it on the host.
engine::Routine DisposeAfter(std::shared_ptr<AutoDestroy> self, double seconds) {
    co_await engine::WaitSeconds{seconds};
    if (self->goWrapper) {
        self->goWrapper->Dispose();
    } else {
        self->Object().GetEngine().GetLog().Error("AutoDestroy: no wrapper to dispose on \"" + self->Object().Name() + "\"");
    }
}
}  // namespace

// shared_from_this needs the component to be owned by a shared_ptr already. `duration` is copied
// here, so later changes have no effect, while `goWrapper` is read only after the wait.
engine::Routine AutoDestroy::DestorySelf() {
    return DisposeAfter(std::static_pointer_cast<AutoDestroy>(shared_from_this()), duration);
}

void AutoDestroy::OnStart() {
    engine::AppContext::Current().Single<ui::Timers>().RoutineHost().StartRoutine(DestorySelf());
}

}  // namespace parkour
