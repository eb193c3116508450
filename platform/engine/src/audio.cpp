/*
 * Plays clips through a replaceable device and keeps its own account of what is sounding. The
 * system loads clips and hands out named sources; a source sends requests to the system's device
 * and notes in busyUntil_ when its sound will end by the unscaled clock. IsPlaying compares that
 * time with the clock and never asks the device. The default device makes no sound and only
 * reports each request to an observer, if one is set.
 */
#include "engine/audio.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>

#include "engine/app_context.h"
#include "engine/resources.h"

namespace engine {

void RecordingAudioDevice::Play(const PlayRequest& request) {
    if (observer_) observer_({std::string(request.source), "play", request.clip.Path()});
}

void RecordingAudioDevice::Stop(std::string_view source, std::string_view clip) {
    if (observer_) observer_({std::string(source), "stop", std::string(clip)});
}

void RecordingAudioDevice::Pause(std::string_view source, std::string_view clip) {
    if (observer_) observer_({std::string(source), "pause", std::string(clip)});
}

void RecordingAudioDevice::Resume(std::string_view source, std::string_view clip) {
    if (observer_) observer_({std::string(source), "resume", std::string(clip)});
}

// --- AudioSource ---

void AudioSource::SetVolume(float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (volume == volume_) return;
    volume_ = volume;
    // Volume 0 ends the sound instead of muting it, and Play and PlayOneShot do nothing while it
    // lasts. Raising the volume again therefore does not bring a loop back.
    if (volume == 0) {
        Stop();
    } else if (IsPlaying()) {
        system_.device_->SetVolume(name_, volume);
    }
}

void AudioSource::Play() {
    if (!clip_ || volume_ == 0) return;
    system_.device_->Play({name_, *clip_, loop_, false, volume_, streamed_});
    // Sounding only ever moves the end time later. Without this reset, a 2 second clip replacing a
    // loop would count as playing for ever.
    busyUntil_ = 0;  // the new clip replaces the old one's time
    paused_ = false;
    Sounding(*clip_, loop_);
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& clip) {
    if (!clip || volume_ == 0) return;
    system_.device_->Play({name_, *clip, false, true, volume_});
    Sounding(*clip, false);
}

void AudioSource::Sounding(const AudioClip& clip, bool loop) {
    // A loop ends at infinity, so it stays "playing" until stopped or replaced, even while paused.
    // A 3 second clip started at time 10 is busy until 13.
    const double until = loop ? std::numeric_limits<double>::infinity() : system_.clock_.UnscaledTime() + clip.Duration();
    // The longest sound decides: a 1 second one-shot over a clip with 5 seconds left does not
    // shorten the busy time.
    busyUntil_ = std::max(busyUntil_, until);
    lastClip_ = clip.Path();
}

void AudioSource::Stop() {
    // Cleared before the early return, so that no pause outlives a stop.
    paused_ = false;
    if (!IsPlaying()) return;
    busyUntil_ = 0;
    system_.device_->Stop(name_, lastClip_);
}

void AudioSource::Pause() {
    // Only a loop can be held: a one-shot's end is kept by the clock, which goes on.
    if (paused_ || !loop_ || !IsPlaying()) return;
    paused_ = true;
    system_.device_->Pause(name_, lastClip_);
}

void AudioSource::Resume() {
    if (!paused_) return;
    paused_ = false;
    system_.device_->Resume(name_, lastClip_);
}

// Sounds play at their own pace, whatever the game's time scale.
bool AudioSource::IsPlaying() const { return system_.clock_.UnscaledTime() < busyUntil_; }

// --- AudioSystem ---

AudioSystem::AudioSystem(AppContext& context)
    : resources_(context.GetEngine().GetResources()),
      log_(context.GetEngine().GetLog()),
      clock_(context.GetEngine().GetClock()),
      device_(std::make_unique<RecordingAudioDevice>()) {}

AudioSystem::~AudioSystem() = default;

std::shared_ptr<const AudioClip> AudioSystem::LoadClip(std::string_view path) const {
    // A path is held in failedPaths_ from its first failure until it loads, which keeps a clip
    // requested again and again from filling the log.
    const bool reported = failedPaths_.contains(path);
    // A path that failed before is tried again, quietly (Resolve never logs).
    if (reported && !resources_.Resolve(path, Resources::kAudioExtensions)) return nullptr;
    auto bytes = resources_.LoadBytes(path, Resources::kAudioExtensions);  // logs a missing file itself
    if (!bytes) {
        failedPaths_.emplace(path);
        return nullptr;
    }
    std::string error;
    std::optional<std::filesystem::path> file;
    // A large clip keeps only its file's location; its bytes are read here just to check the
    // header. Should the path not resolve, the clip falls back to holding the bytes.
    if (bytes->size() > kInMemoryUpTo) file = resources_.Resolve(path, Resources::kAudioExtensions);
    auto clip = file ? AudioClip::InFile(std::string(path), std::filesystem::absolute(*file), *bytes, error)
                     : AudioClip::FromBytes(std::string(path), std::move(*bytes), error);
    if (!clip && !reported) log_.Error("audio clip " + std::string(path) + " is unusable: " + error);
    if (clip) {
        if (reported) failedPaths_.erase(failedPaths_.find(path));
    } else {
        failedPaths_.emplace(path);
    }
    return clip;
}

std::shared_ptr<const AudioClip> AudioSystem::Preload(std::string_view path) {
    auto clip = LoadClip(path);
    if (clip) device_->Prepare(*clip);
    return clip;
}

AudioSource& AudioSystem::Source(const std::string& name) {
    auto found = sources_.find(name);
    if (found == sources_.end()) {
        // Each source sits behind its own pointer, so a reference handed out earlier stays good
        // when the map grows.
        found = sources_.emplace(name, std::unique_ptr<AudioSource>(new AudioSource(*this, name))).first;
    }
    return *found->second;
}

void AudioSystem::SetDevice(std::unique_ptr<AudioDevice> device) {
    // A null device selects the recording one, so device_ can be used everywhere without a test.
    device_ = device ? std::move(device) : std::make_unique<RecordingAudioDevice>();
    // What loops on (the music) goes on on the new device; short sounds under way are let go.
    for (auto& [name, source] : sources_) {
        // Paused loops are left out because Play would clear their pause and start them.
        if (source->clip_ && source->loop_ && !source->paused_ && source->IsPlaying()) source->Play();
    }
}

}  // namespace engine
