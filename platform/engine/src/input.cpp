/*
 * Turns queued touch and key events into state that holds for a frame. Events wait in queue_ until
 * the input-phase hook applies them, and the queries read what that pass left behind. A key or
 * touch makes at most one transition per pass, so a press and release queued together show up in
 * two successive frames. The event that has to wait also holds back those behind it, which keeps
 * the queue's order.
 */
#include "engine/input.h"

#include <algorithm>

#include "engine/app_context.h"

namespace engine {

namespace {

// Folds ASCII capitals whatever the locale, so "Space" and "SPACE" name one key; other bytes, such
// as those of UTF-8 characters, pass unchanged.
std::string KeyName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

}  // namespace

Input::Input(AppContext& context) : engine_(context.GetEngine()) {
    // The hook captures this, so the destructor has to remove it before the object goes.
    hook_ = engine_.AddFrameHook(FramePhase::Input, [this] { ApplyQueued(); });
}

Input::~Input() { engine_.RemoveFrameHook(hook_); }

void Input::QueueTouch(int id, TouchPhase phase, glm::vec2 position) {
    if (phase == TouchPhase::Stationary) return;  // not an event: what a touch becomes by itself
    Event event;
    event.id = id;
    event.phase = phase;
    event.position = position;
    queue_.push_back(std::move(event));
}

void Input::QueueKey(std::string_view name, bool down) {
    Event event;
    event.isKey = true;
    event.key = KeyName(name);
    event.down = down;
    queue_.push_back(std::move(event));
}

bool Input::KeyHeld(std::string_view name) const { return keysHeld_.contains(KeyName(name)); }
bool Input::KeyPressed(std::string_view name) const { return keysPressed_.contains(KeyName(name)); }
bool Input::KeyReleased(std::string_view name) const { return keysReleased_.contains(KeyName(name)); }

// The result points into touches_, so adding, sorting or erasing touches can leave it stale.
Touch* Input::FindTouch(int id) {
    auto found = std::find_if(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.id == id; });
    return found == touches_.end() ? nullptr : &*found;
}

void Input::ApplyQueued() {
    // What last frame reported as changed is now old news.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (auto& touch : touches_) touch.phase = TouchPhase::Stationary;
    pointerDown_ = pointerUp_ = false;
    keysPressed_.clear();
    keysReleased_.clear();

    std::set<int> touchesChanged;
    std::set<std::string, std::less<>> keysChanged;
    while (!queue_.empty()) {
        const Event& event = queue_.front();
        if (event.isKey) {
            // A repeated down for a held key, or an up for one not held, changes nothing and is
            // dropped.
            if (event.down != keysHeld_.contains(event.key)) {
                if (keysChanged.contains(event.key)) break;  // its second change waits a frame
                keysChanged.insert(event.key);
                if (event.down) {
                    keysHeld_.insert(event.key);
                    keysPressed_.insert(event.key);
                } else {
                    keysHeld_.erase(event.key);
                    keysReleased_.insert(event.key);
                }
            }
        } else {
            const Touch* touch = FindTouch(event.id);
            const bool isDown = touch != nullptr && touch->phase != TouchPhase::Ended;
            // Began counts when the touch is not down, Ended when it is. A second Began for a
            // touch already down gives true != true, so it is dropped.
            const bool transition = (event.phase == TouchPhase::Began) != isDown && event.phase != TouchPhase::Moved;
            if (transition && touchesChanged.contains(event.id)) break;
            if (transition) touchesChanged.insert(event.id);
            if (transition || (event.phase == TouchPhase::Moved && isDown)) ApplyTouch(event);
        }
        queue_.pop_front();
    }
}

void Input::ApplyTouch(const Event& event) {
    Touch* touch = FindTouch(event.id);
    if (event.phase == TouchPhase::Began) {
        if (touch == nullptr) {
            touches_.push_back({event.id, TouchPhase::Began, event.position});
            std::sort(touches_.begin(), touches_.end(), [](const Touch& a, const Touch& b) { return a.id < b.id; });
        } else {
            *touch = {event.id, TouchPhase::Began, event.position};
        }
    } else {
        // The touch exists here: ApplyQueued passes a move or an end on only when it found the
        // touch down.
        touch->position = event.position;
        // A touch that began in this frame stays Began however far it moved.
        if (event.phase == TouchPhase::Ended || touch->phase != TouchPhase::Began) touch->phase = event.phase;
    }
    if (event.id != kPrimary) return;
    pointerPosition_ = event.position;
    if (event.phase == TouchPhase::Began) {
        pointerDown_ = pointerHeld_ = true;
    } else if (event.phase == TouchPhase::Ended) {
        pointerUp_ = true;
        pointerHeld_ = false;
    }
}

}  // namespace engine
