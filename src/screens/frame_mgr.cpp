#include "screens/frame_mgr.h"

#include <array>
#include <charconv>

#include "engine/engine.h"

namespace parkour {

namespace {
// Where the label goes, screen pixels from the top left.
constexpr engine::GuiRect kLabelRect{400, 300, 500, 300};
}  // namespace

std::string FrameMgr::FpsText() const {
    std::array<char, 32> text{};
    // The shortest text that reads back as the same value: "60", "59.5".
    auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), fps);
    return error == std::errc() ? std::string(text.data(), end) : std::string("0");
}

void FrameMgr::OnCreate() {
    GetEngine().GetClock().SetTargetFrameRate(TARGET_FRAME_RATE);
    // Frames drawn, not ticks: a window runs as many ticks a frame as real time asks.
    drawHook_ = GetEngine().AddFrameHook(engine::FramePhase::Draw, [this] { CountDrawnFrame(); });
}

void FrameMgr::OnDestroy() {
    if (drawHook_ >= 0) GetEngine().RemoveFrameHook(drawHook_);
    drawHook_ = -1;
}

void FrameMgr::CountDrawnFrame() {
    if (!IsActiveAndEnabled()) return;
    ++frames;
    const auto now = static_cast<float>(GetEngine().GetClock().RealTimeSinceStart());
    // A zero-length interval (updateInterval 0 within one instant) would divide by zero.
    if (now >= lastInterval + updateInterval && now > lastInterval) {
        fps = static_cast<float>(frames) / (now - lastInterval);
        lastInterval = now;
        frames = 0;
    }
}

void FrameMgr::OnDebugGui(engine::DebugGui& gui) {
    style.fontSize = guiFontSize;
    style.textColor = textColor;
    gui.Label(kLabelRect, FpsText(), style);
}

}  // namespace parkour
