/*
 * Disposing a holder first destroys its wrapper's target; a wrapper drops its target after the
 * first call.
 */
#include "ui/graph_holder.h"

#include "engine/scene_object.h"

namespace ui {

void ObjectWrapper::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    if (target_) target_->Destroy();
    target_.reset();
}

void GraphHolder::Dispose() {
    if (Disposed()) return;
    if (wrapper_) wrapper_->Dispose();
    UiObject::Dispose();
}

}  // namespace ui
