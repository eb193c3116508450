#pragma once

#include <glm/vec4.hpp>
#include <string>

#include "engine/component.h"
#include "engine/debug_gui.h"

namespace parkour {

/// An on-screen frame-rate counter, placed in a scene by its author. Its creation hook sets the
/// engine's target frame rate to 120; it counts the frames drawn (Engine::Draw) over intervals
/// of `updateInterval` seconds of real time since the process started and draws the last value
/// as a debug label.
class FrameMgr : public engine::Component {
  public:
    static constexpr int TARGET_FRAME_RATE = 120;

    glm::vec4 textColor{1, 1, 1, 1};
    int guiFontSize = 50;
    engine::GuiStyle style;
    /// Frames per second measured over the last interval.
    float fps = 0;
    /// Settable in a scene; nothing reads it.
    int fpsTarget = 0;
    /// Seconds.
    float updateInterval = 0.5f;
    /// Real time at the end of the last interval, seconds.
    float lastInterval = 0;
    /// Frames drawn in the current interval.
    int frames = 0;

    /// `fps` as a decimal number, as the label shows it.
    std::string FpsText() const;

  protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnDebugGui(engine::DebugGui& gui) override;

  private:
    void CountDrawnFrame();
    int drawHook_ = -1;
};

}  // namespace parkour
