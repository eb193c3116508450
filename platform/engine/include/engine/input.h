#pragma once

#include <deque>
#include <glm/vec2.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AppContext;
class Engine;

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    /// Screen pixels, origin top left, y down.
    glm::vec2 position{0, 0};
};

/// Pointer, touches and keys as one frame sees them. Events come from outside (the window, the
/// headless driver) through the Queue functions and are applied at the start of a frame
/// (FramePhase::Input), so every hook of a frame reads the same state.
///
/// A touch or key changes between down and up at most once per frame: an up queued right after
/// its down (a click shorter than a frame) waits for the next frame, and so does everything
/// queued after it, so no press is ever lost or seen out of order.
///
/// The primary pointer is touch 0: the mouse, or the first finger.
class Input {
public:
    explicit Input(AppContext& context);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    static constexpr int kPrimary = 0;

    // --- feeding ---
    /// Began, Moved or Ended of touch `id` at a screen pixel. A begin of a touch that is down, or
    /// a move or end of one that is not, is ignored (an event lost outside the window).
    void QueueTouch(int id, TouchPhase phase, glm::vec2 position);
    void QueuePointerDown(glm::vec2 position) { QueueTouch(kPrimary, TouchPhase::Began, position); }
    void QueuePointerMove(glm::vec2 position) { QueueTouch(kPrimary, TouchPhase::Moved, position); }
    void QueuePointerUp(glm::vec2 position) { QueueTouch(kPrimary, TouchPhase::Ended, position); }
    /// A key by name ("w", "space", "escape"); names are compared without regard to case.
    void QueueKey(std::string_view name, bool down);

    // --- this frame ---
    /// The primary pointer went down in this frame.
    bool PointerDown() const { return pointerDown_; }
    /// The primary pointer went up in this frame.
    bool PointerUp() const { return pointerUp_; }
    bool PointerHeld() const { return pointerHeld_; }
    /// Where the primary pointer is, or was last, in screen pixels (origin top left, y down).
    glm::vec2 PointerPosition() const { return pointerPosition_; }

    /// Touches down in this frame, and those that ended in it (phase Ended), in order of id.
    const std::vector<Touch>& Touches() const { return touches_; }

    bool KeyHeld(std::string_view name) const;
    /// Went down in this frame.
    bool KeyPressed(std::string_view name) const;
    /// Went up in this frame.
    bool KeyReleased(std::string_view name) const;
    /// Every key that went down in this frame, by lower-case name, in name order.
    const std::set<std::string, std::less<>>& PressedKeys() const { return keysPressed_; }

private:
    struct Event {
        bool isKey = false;
        int id = 0;
        TouchPhase phase = TouchPhase::Began;
        glm::vec2 position{0, 0};
        std::string key;
        bool down = false;
    };

    void ApplyQueued();
    void ApplyTouch(const Event& event);
    Touch* FindTouch(int id);

    Engine& engine_;
    int hook_ = 0;
    std::deque<Event> queue_;

    bool pointerDown_ = false;
    bool pointerUp_ = false;
    bool pointerHeld_ = false;
    glm::vec2 pointerPosition_{0, 0};
    std::vector<Touch> touches_;
    std::set<std::string, std::less<>> keysHeld_;
    std::set<std::string, std::less<>> keysPressed_;
    std::set<std::string, std::less<>> keysReleased_;
};

}  // namespace engine
