#pragma once

#include <glm/vec2.hpp>
#include <memory>

#include "ui/listeners.h"

namespace ui {

class UiObject;

/// A swipe on an object: once a press on it (or on a child) has moved further than the drag
/// sensitivity from where it went down, Begin is called and at once Move at the same place,
/// then Move for every further movement, and End on release. Positions are the displacement
/// from the press point in design units, y growing downwards. A press that never moves that
/// far is no swipe and reports nothing.
class SwipeGesture {
public:
    /// Design units a press must travel before it counts as a swipe.
    static constexpr float kDefaultSensitivity = 8;

    explicit SwipeGesture(UiObject& host);
    ~SwipeGesture();
    SwipeGesture(const SwipeGesture&) = delete;
    SwipeGesture& operator=(const SwipeGesture&) = delete;

    float Sensitivity() const { return sensitivity_; }
    void SetSensitivity(float units) { sensitivity_ = units; }
    /// The displacement of the swipe in progress, or of the last one.
    glm::vec2 Position() const { return position_; }
    bool Swiping() const { return swiping_; }

    Listeners<glm::vec2>& OnBegin() { return onBegin_; }
    Listeners<glm::vec2>& OnMove() { return onMove_; }
    Listeners<glm::vec2>& OnEnd() { return onEnd_; }

private:
    std::weak_ptr<UiObject> host_;
    int beginId_ = 0, moveId_ = 0, endId_ = 0;
    float sensitivity_ = kDefaultSensitivity;
    bool pressed_ = false;
    bool swiping_ = false;
    glm::vec2 start_{0, 0};
    glm::vec2 position_{0, 0};
    Listeners<glm::vec2> onBegin_, onMove_, onEnd_;
};

}  // namespace ui
