#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/fixed_step.h"
#include "engine/pad_input.h"

namespace engine {
class AppContext;
}

namespace backend {

class Renderer;

struct WindowOptions {
    std::string title = "Parkour Run";
    /// Window size in screen coordinates; portrait like the 720 x 1280 design.
    int width = 450;
    int height = 800;
    bool resizable = true;
    /// Wait for the display's refresh on swap, where swaps are seen to block; the frame cap
    /// then stays off.
    bool vsync = true;
    /// Where swaps do not block: sleep so frames come no faster than the clock's target frame
    /// rate (0 there: no cap).
    bool frameCap = true;
    /// Opens the audio device; without one the engine's audio stays silent.
    bool audio = true;
    /// Where F12 saves screenshots; empty: the working folder.
    std::filesystem::path screenshotFolder;
    /// Desktop fullscreen from the start (F11 toggles it).
    bool fullscreen = false;
    /// Top-left corner on the desktop; unset, or on no display any more: centred.
    std::optional<glm::ivec2> position;
    /// The first frames show the UI over the sky while the scene's programs are built, one part
    /// a frame, and the scene from the frame they are all ready; else the first frame that has a
    /// scene builds them all before it is shown. The game's window shows its splash this way at
    /// once; tests and scripts, which read their first frames, draw everything from the first.
    bool sceneOnceBuilt = false;
};

/// Where the window stands when not fullscreen, and whether it is fullscreen: what to restore
/// at the next start.
struct WindowPlacement {
    glm::ivec2 size{0, 0};
    /// Unset until the window has been shown windowed.
    std::optional<glm::ivec2> position;
    bool fullscreen = false;
};

/// What the window tells the application besides input.
enum class WindowEvent { FocusLost, FocusGained, Minimised, Restored };

using engine::PadButton;

/// The keyboard key a controller button stands for besides its own name (engine/pad_input.h):
/// the d-pad as the arrow keys, south as "up" (jump), start as "escape"; empty for the rest.
std::string_view PadButtonKey(PadButton button);

/// The left stick's x axis as the left and right arrow keys: pressed past kPress, released inside
/// kRelease, so that a stick resting near the threshold does not chatter.
class PadStick {
public:
    static constexpr int kPress = 16000;  // of SDL's -32768 to 32767
    static constexpr int kRelease = 8000;
    /// Reports each key change through `key(name, down)`.
    void Move(int value, const std::function<void(std::string_view, bool)>& key);

private:
    int held_ = 0;  // -1 left, 1 right
};

/// Pixels read back from a frame: RGBA, 8 bits a channel, top row first.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    /// RGBA of a pixel; the caller keeps (x, y) inside.
    const std::uint8_t* At(int x, int y) const {
        return rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    }
};

/// True when a window could be opened: there is a display to show it on. `error` says why not.
bool DisplayAvailable(std::string& error);

bool SavePng(const Pixels& pixels, const std::filesystem::path& path, std::string& error);

/// Puts `text` on the system clipboard; needs an open window. false, with `error`, when it cannot.
bool CopyToClipboard(const std::string& text, std::string& error);
std::optional<Pixels> LoadPng(const std::filesystem::path& path, std::string& error);

/// The desktop window of an application context: an SDL2 window with an OpenGL 3.3 core
/// context, the renderer drawing in the engine's Draw phase, SDL input fed to engine::Input
/// (the mouse as the primary pointer, touches, keys by lower-case name), the engine's screen
/// and the UI root kept at the drawable's size, and the audio device.
///
/// On real time (EngineConfig::frameTime 0) each frame runs the fixed ticks that real time asks
/// for and draws once between the last two (engine::TickedFrames); with a fixed frame time, as
/// tests and window scripts have, each frame is one whole engine frame. One window per process.
class Window {
public:
    /// nullptr, with `error` saying why, when there is no display or no usable OpenGL.
    static std::unique_ptr<Window> Open(engine::AppContext& context, const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// A controller button or left-stick move, as SDL reports them (hot-plugged controllers too),
    /// queued under the pad's own key names and the keyboard keys they stand for; public so that
    /// a test can synthesise them.
    void FeedPadButton(PadButton button, bool down);
    void FeedPadStick(int x);

    /// Focus and minimise changes, after the engine's input for them is queued.
    void SetEventHandler(std::function<void(WindowEvent)> handler) { onEvent_ = std::move(handler); }

    /// Called right after each buffer swap with the steady clock's time in seconds: what a
    /// frame-pacing measurement reads.
    void SetSwapObserver(std::function<void(double)> observer) { onSwap_ = std::move(observer); }

    /// One frame: window events and input, the engine's frame (which draws), a requested
    /// screenshot, the wait for the frame cap (where swaps do not block), then the swap. False
    /// once the window was closed or the program asked to quit (nothing is run then).
    bool RunFrame();

    struct RunOptions {
        /// Saved once `screenshotAfter` seconds of real time have passed; then Run returns.
        std::filesystem::path screenshot;
        double screenshotAfter = 0;
    };
    /// Frames until the window closes, the program quits or the screenshot is taken. Returns the
    /// exit status: 0, or 1 when the screenshot could not be saved.
    int Run(const RunOptions& options);

    /// Saved after the next frame is drawn, before it is shown.
    void RequestScreenshot(std::filesystem::path path);
    /// The result of the last screenshot taken: empty when it was saved, else why not.
    const std::optional<std::string>& LastScreenshotError() const { return screenshotError_; }

    /// The back buffer as drawn so far in this frame (use between drawing and the swap).
    Pixels ReadBackBuffer() const;
    /// Clears and swaps without running the engine: the cost of an empty frame.
    void PresentEmptyFrame();

    glm::ivec2 DrawableSize() const { return drawable_; }
    /// A new windowed size in screen coordinates, as a player dragging its edge would give it.
    void Resize(glm::ivec2 size);
    /// Desktop fullscreen on or off; the windowed size and position are kept for coming back.
    void SetFullscreen(bool on);
    bool Fullscreen() const { return fullscreen_; }
    WindowPlacement Placement() const { return {windowedSize_, windowedPosition_, fullscreen_}; }
    Renderer& GetRenderer() { return *renderer_; }
    bool Closed() const { return closed_; }

private:
    struct Sdl;
    Window(engine::AppContext& context, const WindowOptions& options);

    void PollEvents();
    void UpdateSize();
    void Draw();
    struct Screenshot {
        std::filesystem::path path;
        Pixels pixels;
    };
    /// The frame asked for by RequestScreenshot, read from the back buffer; nothing when none was.
    std::optional<Screenshot> ReadScreenshot();
    void SaveScreenshot(const Screenshot& shot);
    void ProbeSwaps();
    void Pace();

    engine::AppContext& context_;
    WindowOptions options_;
    std::unique_ptr<Sdl> sdl_;
    std::unique_ptr<Renderer> renderer_;
    std::function<void(WindowEvent)> onEvent_;
    std::function<void(double)> onSwap_;
    glm::ivec2 drawable_{0, 0};
    glm::ivec2 windowSize_{0, 0};
    int drawHook_ = 0;
    bool closed_ = false;
    bool minimised_ = false;
    bool audioPending_ = false;  // the sound device opens after the first frame
    bool firstFrameShown_ = false;
    bool fullscreen_ = false;
    glm::ivec2 windowedSize_{0, 0};
    std::optional<glm::ivec2> windowedPosition_;
    PadStick stick_;
    std::optional<std::filesystem::path> pendingScreenshot_;
    std::optional<std::string> screenshotError_;
    /// Buffer swaps wait for the display's refresh: they pace the frames, not the cap.
    bool swapsBlock_ = false;
    double nextFrameAt_ = 0;
    engine::TickedFrames ticked_;
    double lastFrameAt_ = 0;
};

}  // namespace backend
