#include "backend/window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <unistd.h>
#include <map>
#include <thread>

#include "backend/mixer_audio.h"
#include "backend/renderer.h"
#include "engine/app_context.h"
#include "engine/audio.h"
#include "engine/input.h"
#include "engine/system_services.h"
#include "gl.h"
#include "ui/ui_root.h"

namespace backend {
namespace {

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

/// SDL's key name in lower case: "left", "a", "escape", "f12", "space", "return".
std::string KeyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

std::filesystem::path TimestampedName() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char name[64];
    std::strftime(name, sizeof name, "screenshot-%Y%m%d-%H%M%S.png", &local);
    return name;
}

}  // namespace

struct Window::Sdl {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    bool mouseDown = false;
    std::map<SDL_FingerID, int> fingers;  // SDL finger → engine touch id
    std::map<SDL_JoystickID, SDL_GameController*> pads;  // by instance id
    bool controllers = false;

    ~Sdl() {
        for (auto& [id, pad] : pads) SDL_GameControllerClose(pad);
        if (controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        if (gl != nullptr) SDL_GL_DeleteContext(gl);
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

namespace {

/// Starts SDL's video. Without a display SDL falls back to drivers that show nothing
/// ("offscreen", "dummy"); those count as no display unless SDL_VIDEODRIVER asks for them.
bool StartVideo(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && (requested == nullptr || driver != requested)) {
        error = "DISPLAY and WAYLAND_DISPLAY are unset or unreachable";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

/// Milliseconds since this process started (Linux's /proc, to the kernel's clock tick of
/// usually 10 ms); nothing where that cannot be read.
std::optional<double> MillisecondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');  // the command name may hold spaces and brackets
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(text.substr(close + 1));
    std::string skipped;
    for (int field = 3; field < 22 && fields >> skipped; ++field) {
    }
    unsigned long long startTicks = 0;
    timespec now{};
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (!(fields >> startTicks) || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return std::nullopt;
    const double seconds = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 -
                           static_cast<double>(startTicks) / static_cast<double>(ticksPerSecond);
    return seconds * 1000.0;
}

}  // namespace

bool CopyToClipboard(const std::string& text, std::string& error) {
    if (SDL_SetClipboardText(text.c_str()) == 0) return true;
    error = SDL_GetError();
    return false;
}

bool DisplayAvailable(std::string& error) {
    // SDL's video stays started for the window that follows: starting it again costs a new
    // connection to the display (tens of milliseconds). SDL counts its starts, so a window's own
    // start and end still pair up.
    return StartVideo(error);
}

bool SavePng(const Pixels& pixels, const std::filesystem::path& path, std::string& error) {
    if (pixels.width < 1 || pixels.height < 1) {
        error = "nothing to save";
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels.rgba.data()), pixels.width,
                                                              pixels.height, 32, pixels.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        error = SDL_GetError();
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) error = IMG_GetError();
    SDL_FreeSurface(surface);
    return ok;
}

std::optional<Pixels> LoadPng(const std::filesystem::path& path, std::string& error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) {
        error = IMG_GetError();
        return std::nullopt;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        error = SDL_GetError();
        return std::nullopt;
    }
    Pixels pixels;
    pixels.width = rgba->w;
    pixels.height = rgba->h;
    pixels.rgba.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        std::copy(row, row + rgba->w * 4, pixels.rgba.begin() + static_cast<std::ptrdiff_t>(y) * rgba->w * 4);
    }
    SDL_FreeSurface(rgba);
    return pixels;
}

Window::Window(engine::AppContext& context, const WindowOptions& options)
    : context_(context), options_(options), sdl_(std::make_unique<Sdl>()), ticked_(context.GetEngine()) {}

std::unique_ptr<Window> Window::Open(engine::AppContext& context, const WindowOptions& options, std::string& error) {
    if (!StartVideo(error)) {
        error = "no display: " + error;
        return nullptr;
    }
    std::unique_ptr<Window> window(new Window(context, options));
    // Without controller support the game still plays by keyboard and mouse.
    window->sdl_->controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!window->sdl_->controllers) context.GetEngine().GetLog().Info(std::string("no game controllers: ") + SDL_GetError());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    // Fullscreen from creation: switching after it needs a window manager to honour it.
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    auto& sdl = *window->sdl_;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (options.position) {
        // A remembered corner on a display that is gone would put the window out of sight.
        const SDL_Point corner{options.position->x, options.position->y};
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
            SDL_Rect bounds;
            if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&corner, &bounds)) {
                x = corner.x;
                y = corner.y;
                break;
            }
        }
    }
    sdl.window = SDL_CreateWindow(options.title.c_str(), x, y, std::max(1, options.width), std::max(1, options.height), flags);
    if (sdl.window == nullptr) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    sdl.gl = SDL_GL_CreateContext(sdl.window);
    if (sdl.gl == nullptr) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    // Vsync is asked for, but it paces only where swaps are seen to block (ProbeSwaps).
    const bool swapInterval = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!swapInterval) SDL_GL_SetSwapInterval(0);

    auto& engine = context.GetEngine();
    window->renderer_ = std::make_unique<Renderer>(context);
    window->renderer_->SetSceneOnceBuilt(options.sceneOnceBuilt);
    if (!window->renderer_->Init(error)) {
        error = "the renderer does not start: " + error;
        return nullptr;
    }
    engine.SetDebugGui(&window->renderer_->DebugLabels());
    window->drawHook_ = engine.AddFrameHook(engine::FramePhase::Draw, [w = window.get()] { w->Draw(); });
    window->fullscreen_ = options.fullscreen;
    window->UpdateSize();
    if (options.fullscreen) {
        // Never shown windowed yet: its size is the one asked for, its place still the desktop's choice.
        window->windowedSize_ = {std::max(1, options.width), std::max(1, options.height)};
        window->windowedPosition_ = options.position;
    } else {
        glm::ivec2 at{0, 0};
        SDL_GetWindowPosition(sdl.window, &at.x, &at.y);
        window->windowedPosition_ = at;
    }
    engine.GetLog().Info(std::string("window: OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
                         " on " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    if (swapInterval) window->ProbeSwaps();
    // The sound device takes about a tenth of a second to open: after the first frame is shown.
    window->audioPending_ = options.audio;
    return window;
}

Window::~Window() {
    auto& engine = context_.GetEngine();
    if (drawHook_ != 0) engine.RemoveFrameHook(drawHook_);
    engine.SetDebugGui(nullptr);
    // The mixer belongs to this window's SDL session.
    if (context_.HasSingle<engine::AudioSystem>() && dynamic_cast<MixerAudioDevice*>(&context_.Single<engine::AudioSystem>().Device())) {
        context_.Single<engine::AudioSystem>().SetDevice(std::make_unique<SilentAudioDevice>());
    }
    renderer_.reset();  // GL objects go while the context is still current
    sdl_.reset();
}

void Window::UpdateSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(sdl_->window, &w, &h);
    SDL_GetWindowSize(sdl_->window, &windowSize_.x, &windowSize_.y);
    if (w < 1 || h < 1) return;  // minimised: keep the last size
    if (!fullscreen_) windowedSize_ = windowSize_;
    drawable_ = {w, h};
    context_.Single<ui::UiRoot>().SetScreenSize(glm::vec2(drawable_));
}

std::string_view PadButtonKey(PadButton button) { return engine::PadKeyboardKey(button); }

void PadStick::Move(int value, const std::function<void(std::string_view, bool)>& key) {
    const int want = value <= -kPress ? -1 : value >= kPress ? 1 : (value > -kRelease && value < kRelease) ? 0 : held_;
    if (want == held_) return;
    if (held_ != 0) key(held_ < 0 ? "left" : "right", false);
    held_ = want;
    if (held_ != 0) key(held_ < 0 ? "left" : "right", true);
}

void Window::FeedPadButton(PadButton button, bool down) {
    engine::QueuePadButton(context_.Single<engine::Input>(), button, down);
}

void Window::FeedPadStick(int x) {
    // The stick is the d-pad's left and right: it steers a run and moves a highlight alike.
    stick_.Move(x, [this](std::string_view key, bool down) {
        engine::QueuePadButton(context_.Single<engine::Input>(),
                               key == "left" ? PadButton::DpadLeft : PadButton::DpadRight, down);
    });
}

void Window::Resize(glm::ivec2 size) {
    if (size.x < 1 || size.y < 1) return;
    if (fullscreen_) SetFullscreen(false);
    SDL_SetWindowSize(sdl_->window, size.x, size.y);
    UpdateSize();
}

void Window::SetFullscreen(bool on) {
    if (on == fullscreen_) return;
    SDL_Rect display;
    if (on && SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(sdl_->window)), &display) == 0) {
        // Without a window manager nothing gives the window the display's size: the frames would
        // be drawn for the display into a window of the old size. A window manager that does it
        // anyway ends at the same place.
        SDL_SetWindowPosition(sdl_->window, display.x, display.y);
        SDL_SetWindowSize(sdl_->window, display.w, display.h);
    }
    if (SDL_SetWindowFullscreen(sdl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        context_.GetEngine().GetLog().Error(std::string("window: cannot change fullscreen: ") + SDL_GetError());
        return;
    }
    fullscreen_ = on;
    if (!on && windowedSize_.x > 0 && windowedSize_.y > 0) {
        // Without a window manager nothing else gives the window its own size back.
        SDL_SetWindowSize(sdl_->window, windowedSize_.x, windowedSize_.y);
        if (windowedPosition_) SDL_SetWindowPosition(sdl_->window, windowedPosition_->x, windowedPosition_->y);
    }
    UpdateSize();
}

void Window::PollEvents() {
    auto& input = context_.Single<engine::Input>();
    const auto toDrawable = [this](int x, int y) {
        const glm::vec2 scale = windowSize_.x > 0 && windowSize_.y > 0
                                    ? glm::vec2(drawable_) / glm::vec2(windowSize_)
                                    : glm::vec2(1);
        return glm::vec2(static_cast<float>(x), static_cast<float>(y)) * scale;
    };
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_QUIT:
                closed_ = true;
                break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        UpdateSize();
                        break;
                    case SDL_WINDOWEVENT_MOVED:
                        if (!fullscreen_) windowedPosition_ = glm::ivec2(event.window.data1, event.window.data2);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        minimised_ = true;
                        if (onEvent_) onEvent_(WindowEvent::Minimised);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        if (minimised_ && onEvent_) onEvent_(WindowEvent::Restored);
                        minimised_ = false;
                        UpdateSize();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        if (onEvent_) onEvent_(WindowEvent::FocusLost);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        if (onEvent_) onEvent_(WindowEvent::FocusGained);
                        break;
                    default:
                        break;
                }
                break;
            // Touches also arrive as mouse events from SDL_TOUCH_MOUSEID; the finger events
            // stand for them.
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
                    sdl_->mouseDown = true;
                    input.QueuePointerDown(toDrawable(event.button.x, event.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.which != SDL_TOUCH_MOUSEID && sdl_->mouseDown) {
                    input.QueuePointerMove(toDrawable(event.motion.x, event.motion.y));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT && sdl_->mouseDown) {
                    sdl_->mouseDown = false;
                    input.QueuePointerUp(toDrawable(event.button.x, event.button.y));
                }
                break;
            case SDL_FINGERDOWN: {
                // The first finger is the primary pointer unless the mouse holds it.
                int id = sdl_->mouseDown ? 1 : 0;
                while (std::any_of(sdl_->fingers.begin(), sdl_->fingers.end(), [id](const auto& f) { return f.second == id; })) ++id;
                sdl_->fingers[event.tfinger.fingerId] = id;
                input.QueueTouch(id, engine::TouchPhase::Began, glm::vec2(event.tfinger.x, event.tfinger.y) * glm::vec2(drawable_));
                break;
            }
            case SDL_FINGERMOTION:
                if (auto found = sdl_->fingers.find(event.tfinger.fingerId); found != sdl_->fingers.end()) {
                    input.QueueTouch(found->second, engine::TouchPhase::Moved,
                                     glm::vec2(event.tfinger.x, event.tfinger.y) * glm::vec2(drawable_));
                }
                break;
            case SDL_FINGERUP:
                if (auto found = sdl_->fingers.find(event.tfinger.fingerId); found != sdl_->fingers.end()) {
                    input.QueueTouch(found->second, engine::TouchPhase::Ended,
                                     glm::vec2(event.tfinger.x, event.tfinger.y) * glm::vec2(drawable_));
                    sdl_->fingers.erase(found);
                }
                break;
            case SDL_CONTROLLERDEVICEADDED:
                // Controllers present at start arrive this way too.
                if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) {
                    sdl_->pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
                    context_.GetEngine().GetLog().Info(std::string("controller connected: ") +
                                                       (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "unnamed"));
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (auto found = sdl_->pads.find(event.cdevice.which); found != sdl_->pads.end()) {
                    SDL_GameControllerClose(found->second);
                    sdl_->pads.erase(found);
                    FeedPadStick(0);  // no key stays held by a controller that is gone
                }
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                PadButton button = PadButton::Other;
                switch (event.cbutton.button) {
                    case SDL_CONTROLLER_BUTTON_A: button = PadButton::South; break;
                    case SDL_CONTROLLER_BUTTON_B: button = PadButton::East; break;
                    case SDL_CONTROLLER_BUTTON_X: button = PadButton::West; break;
                    case SDL_CONTROLLER_BUTTON_Y: button = PadButton::North; break;
                    case SDL_CONTROLLER_BUTTON_BACK: button = PadButton::Back; break;
                    case SDL_CONTROLLER_BUTTON_START: button = PadButton::Start; break;
                    case SDL_CONTROLLER_BUTTON_DPAD_UP: button = PadButton::DpadUp; break;
                    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: button = PadButton::DpadDown; break;
                    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: button = PadButton::DpadLeft; break;
                    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: button = PadButton::DpadRight; break;
                    default: break;
                }
                FeedPadButton(button, event.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            }
            case SDL_CONTROLLERAXISMOTION:
                if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) FeedPadStick(event.caxis.value);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (event.key.repeat != 0) break;
                const std::string name = KeyName(event.key.keysym.sym);
                if (name.empty()) break;
                const bool down = event.type == SDL_KEYDOWN;
                input.QueueKey(name, down);
                if (down && name == "f11") SetFullscreen(!fullscreen_);
                if (down && name == "f12") {
                    RequestScreenshot(options_.screenshotFolder.empty() ? TimestampedName()
                                                                        : options_.screenshotFolder / TimestampedName());
                }
                break;
            }
            default:
                break;
        }
    }
}

void Window::Draw() {
    if (minimised_ || drawable_.x < 1) {
        renderer_->DebugLabels().Clear();
        return;
    }
    renderer_->DrawFrame(drawable_);
}

Pixels Window::ReadBackBuffer() const {
    Pixels pixels;
    pixels.width = drawable_.x;
    pixels.height = drawable_.y;
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(pixels.width) * pixels.height * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, pixels.width, pixels.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    pixels.rgba.resize(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(pixels.width) * 4;
    for (int y = 0; y < pixels.height; ++y) {
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row * (pixels.height - 1 - y)), row,
                    pixels.rgba.begin() + static_cast<std::ptrdiff_t>(row * y));
    }
    // The window shows no transparency; a PNG should not either.
    for (std::size_t i = 3; i < pixels.rgba.size(); i += 4) pixels.rgba[i] = 255;
    return pixels;
}

void Window::RequestScreenshot(std::filesystem::path path) { pendingScreenshot_ = std::move(path); }

std::optional<Window::Screenshot> Window::ReadScreenshot() {
    if (!pendingScreenshot_) return std::nullopt;
    Screenshot shot{std::move(*pendingScreenshot_), ReadBackBuffer()};
    pendingScreenshot_.reset();
    return shot;
}

void Window::SaveScreenshot(const Screenshot& shot) {
    const std::filesystem::path& path = shot.path;
    auto& log = context_.GetEngine().GetLog();
    std::string error;
    if (SavePng(shot.pixels, path, error)) {
        screenshotError_ = std::string();
        log.Info("screenshot saved to " + path.string());
    } else {
        screenshotError_ = error.empty() ? std::string("cannot write the file") : error;
        log.Error("screenshot " + path.string() + ": " + *screenshotError_);
    }
}

void Window::ProbeSwaps() {
    // A swap interval can be accepted and never block (a virtual display has no refresh to wait
    // for): a few cleared frames swapped back to back tell. Blocking ones take a refresh each.
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(sdl_->window);
    const int refresh = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
                            ? mode.refresh_rate
                            : 60;
    constexpr int kSwaps = 4;
    const double start = Now();
    for (int i = 0; i < kSwaps; ++i) {
        Renderer::DrawEmpty(drawable_);
        SDL_GL_SwapWindow(sdl_->window);
    }
    const double took = Now() - start;
    swapsBlock_ = took >= (kSwaps - 2) / static_cast<double>(refresh);
    if (!swapsBlock_) SDL_GL_SetSwapInterval(0);
    context_.GetEngine().GetLog().Info(swapsBlock_ ? "window: frames paced by the display's refresh"
                                                   : "window: swaps do not wait for the display; frames paced by the frame cap");
}

void Window::Pace() {
    // One rule: blocking swaps pace the frames where there are any; else the cap, which goes on
    // at once after a late frame and never sleeps past the next deadline. The cap waits before
    // the swap, once the frame is drawn, so that frames are shown a period apart however long
    // each took to draw.
    if (swapsBlock_ && !minimised_) return;
    const int target = context_.GetEngine().GetClock().TargetFrameRate();
    if (!(options_.frameCap || minimised_) || target <= 0) return;
    const double period = 1.0 / target;
    if (!minimised_) glFinish();
    const double now = Now();
    if (nextFrameAt_ <= 0 || now >= nextFrameAt_) {
        nextFrameAt_ = now + period;
        return;
    }
    // The OS may wake a sleeper late; the last stretch waits by yielding instead.
    constexpr double kWakeMargin = 0.0015;
    if (nextFrameAt_ - now > kWakeMargin) {
        std::this_thread::sleep_for(std::chrono::duration<double>(nextFrameAt_ - now - kWakeMargin));
    }
    while (Now() < nextFrameAt_) std::this_thread::yield();
    nextFrameAt_ += period;
}

bool Window::RunFrame() {
    PollEvents();
    auto& services = context_.Single<engine::SystemServices>();
    if (closed_ || services.QuitRequested()) return false;
    auto& engine = context_.GetEngine();
    if (engine.GetClock().FollowsRealTime()) {
        const double now = Now();
        // The first frame is one tick: the game starts where a headless run does.
        ticked_.RunFrame(lastFrameAt_ > 0 ? now - lastFrameAt_ : engine::FixedStep::kTickSeconds);
        lastFrameAt_ = now;
    } else {
        engine.RunFrame();
    }
    if (minimised_) {
        if (pendingScreenshot_) {
            screenshotError_ = "the window is minimised";
            context_.GetEngine().GetLog().Error("screenshot " + pendingScreenshot_->string() + ": " + *screenshotError_);
            pendingScreenshot_.reset();
        }
    } else {
        // Read before the swap (the back buffer is undefined after it), written after it, so
        // that saving the file never delays the frame's showing.
        const auto shot = ReadScreenshot();
        Pace();
        SDL_GL_SwapWindow(sdl_->window);
        if (onSwap_) onSwap_(Now());
        if (!firstFrameShown_) {
            firstFrameShown_ = true;
            if (const auto since = MillisecondsSinceProcessStart()) {
                engine.GetLog().Info("window: first frame shown " + std::to_string(std::lround(*since)) +
                                     " ms after the process started");
            }
        }
        if (shot) SaveScreenshot(*shot);
    }
    if (minimised_) Pace();
    if (audioPending_) {
        audioPending_ = false;
        if (auto device = MixerAudioDevice::Open(engine.GetLog())) {
            context_.Single<engine::AudioSystem>().SetDevice(std::move(device));
        }
    }
    return !closed_ && !services.QuitRequested();
}

void Window::PresentEmptyFrame() {
    PollEvents();
    Renderer::DrawEmpty(drawable_);
    SDL_GL_SwapWindow(sdl_->window);
}

int Window::Run(const RunOptions& options) {
    const double start = Now();
    while (true) {
        const bool shoot = !options.screenshot.empty() && Now() - start >= options.screenshotAfter;
        if (shoot) RequestScreenshot(options.screenshot);
        if (!RunFrame()) return 0;
        if (shoot) return screenshotError_ && !screenshotError_->empty() ? 1 : 0;
    }
}

}  // namespace backend
