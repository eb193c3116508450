/*
 * Turns a host's touch events into a swipe: begin, moves and end, each reported as the offset from
 * where the touch started. A press becomes a swipe once it has moved farther than the sensitivity,
 * and a press that stays within it ends without a report.
 */
#include "ui/swipe_gesture.h"

#include <glm/geometric.hpp>

#include "ui/ui_object.h"

namespace ui {

// The host must already be owned by a shared_ptr, or host_ stays empty and the destructor cannot
// take back handlers that capture this.
SwipeGesture::SwipeGesture(UiObject& host) : host_(host.weak_from_this()) {
    beginId_ = host.OnTouchBegin().Add([this](const TouchEvent& e) {
        pressed_ = true;
        swiping_ = false;
        start_ = e.position;
        position_ = {0, 0};
    });
    moveId_ = host.OnTouchMove().Add([this](const TouchEvent& e) {
        if (!pressed_) return;
        position_ = e.position - start_;
        if (swiping_) {
            onMove_.Call(position_);
        } else if (glm::length(position_) > sensitivity_) {
            // The move that crosses the threshold reports both begin and move, so move listeners
            // miss no offset.
            swiping_ = true;
            onBegin_.Call(position_);
            onMove_.Call(position_);
        }
    });
    endId_ = host.OnTouchEnd().Add([this](const TouchEvent& e) {
        if (!pressed_) return;
        pressed_ = false;
        if (!swiping_) return;
        position_ = e.position - start_;
        swiping_ = false;
        onEnd_.Call(position_);
    });
}

SwipeGesture::~SwipeGesture() {
    // The host may have died first, and then there is nothing to unsubscribe from.
    if (auto host = host_.lock()) {
        host->OnTouchBegin().Remove(beginId_);
        host->OnTouchMove().Remove(moveId_);
        host->OnTouchEnd().Remove(endId_);
    }
}

}  // namespace ui
