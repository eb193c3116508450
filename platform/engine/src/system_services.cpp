/*
 * Passes web addresses and the request to quit on to a replaceable backend, which by default
 * starts xdg-open for each address. SystemServices checks an address before the backend sees it.
 * The desktop backend keeps the process ids of its helpers, and a frame hook in the input phase
 * polls it so that finished helpers are reaped.
 */
#include "engine/system_services.h"

#include <algorithm>

#include "engine/app_context.h"
#include "engine/process_launcher.h"

namespace engine {

namespace {

// Only the text is lowered, and only A to Z, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

// --- desktop ---

DesktopSystem::DesktopSystem(Log& log, std::unique_ptr<ProcessLauncher> launcher)
    : log_(log), launcher_(launcher ? std::move(launcher) : std::make_unique<PosixProcessLauncher>()) {}

// A helper still running (xdg-open may wait for the browser) is left alone: blocking here
// could hang the exit, and once the program ends the system reaps it.
DesktopSystem::~DesktopSystem() { Poll(); }

void DesktopSystem::OpenUrl(const std::string& url) {
    std::string error;
    const pid_t pid = launcher_->Spawn({"xdg-open", url}, error);
    if (pid < 0) {
        log_.Error("open url: cannot start xdg-open: " + error);
        return;
    }
    running_.push_back(pid);
}

void DesktopSystem::Poll() {
    // Forgets the helpers for which Reap returns true; the rest are asked again at the next poll.
    std::erase_if(running_, [this](pid_t pid) { return launcher_->Reap(pid); });
}

// --- services ---

SystemServices::SystemServices(AppContext& context)
    : engine_(context.GetEngine()), backend_(std::make_unique<DesktopSystem>(engine_.GetLog())) {
    // The hook looks up backend_ at each call and so follows SetBackend. It captures this, which
    // is why the destructor has to remove it.
    frameHook_ = engine_.AddFrameHook(FramePhase::Input, [this] { backend_->Poll(); });
}

SystemServices::~SystemServices() { engine_.RemoveFrameHook(frameHook_); }

bool SystemServices::IsWebUrl(std::string_view url) {
    std::size_t hostStart = 0;
    if (StartsWithNoCase(url, "https://")) {
        hostStart = 8;
    } else if (StartsWithNoCase(url, "http://")) {
        hostStart = 7;
    } else {
        return false;
    }
    // One space or control character anywhere refuses the URL. Without the unsigned cast, bytes
    // from 0x80 up could compare as negative and be refused too.
    const bool plain = std::none_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f;
    });
    const std::size_t hostEnd = url.find_first_of("/?#", hostStart);
    const std::size_t hostLength = (hostEnd == std::string_view::npos ? url.size() : hostEnd) - hostStart;
    return plain && hostLength > 0;
}

bool SystemServices::OpenUrl(std::string_view url) {
    if (!IsWebUrl(url)) {
        engine_.GetLog().Error("open url: refused '" + Quoted(url) + "': only http and https URLs are opened");
        return false;
    }
    backend_->OpenUrl(std::string(url));
    return true;
}

void SystemServices::Quit() {
    // The flag is not reset by SetBackend, so a backend set after the first request is not told to
    // quit.
    if (quitRequested_) return;
    quitRequested_ = true;
    backend_->Quit();
}

// Null brings back the desktop backend.
void SystemServices::SetBackend(std::unique_ptr<SystemBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<DesktopSystem>(engine_.GetLog());
}

}  // namespace engine
