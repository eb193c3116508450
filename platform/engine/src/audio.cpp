#include "engine/audio.h"

#include <algorithm>
#include <limits>

#include "engine/app_context.h"

namespace engine {

void RecordingAudioDevice::Play(const PlayRequest& request) {
    if (observer_) observer_({std::string(request.source), "play", request.clip.Path()});
}

void RecordingAudioDevice::Stop(std::string_view source, std::string_view clip) {
    if (observer_) observer_({std::string(source), "stop", std::string(clip)});
}

// --- AudioSource ---

void AudioSource::SetVolume(float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (volume == volume_) return;
    volume_ = volume;
    if (volume == 0) {
        Stop();
    } else if (IsPlaying()) {
        system_.device_->SetVolume(name_, volume);
    }
}

void AudioSource::Play() {
    if (!clip_ || volume_ == 0) return;
    system_.device_->Play({name_, *clip_, loop_, false, volume_});
    busyUntil_ = 0;  // the new clip replaces the old one's time
    Sounding(*clip_, loop_);
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& clip) {
    if (!clip || volume_ == 0) return;
    system_.device_->Play({name_, *clip, false, true, volume_});
    Sounding(*clip, false);
}

void AudioSource::Sounding(const AudioClip& clip, bool loop) {
    const double until = loop ? std::numeric_limits<double>::infinity() : system_.clock_.Time() + clip.Duration();
    busyUntil_ = std::max(busyUntil_, until);
    lastClip_ = clip.Path();
}

void AudioSource::Stop() {
    if (!IsPlaying()) return;
    busyUntil_ = 0;
    system_.device_->Stop(name_, lastClip_);
}

bool AudioSource::IsPlaying() const { return system_.clock_.Time() < busyUntil_; }

// --- AudioSystem ---

AudioSystem::AudioSystem(AppContext& context)
    : resources_(context.GetEngine().GetResources()),
      log_(context.GetEngine().GetLog()),
      clock_(context.GetEngine().GetClock()),
      device_(std::make_unique<RecordingAudioDevice>()) {}

AudioSystem::~AudioSystem() = default;

std::shared_ptr<const AudioClip> AudioSystem::LoadClip(std::string_view path) const {
    auto bytes = resources_.LoadBytes(path, Resources::kAudioExtensions);  // logs a missing file itself
    if (!bytes) return nullptr;
    std::string error;
    auto clip = AudioClip::FromBytes(std::string(path), std::move(*bytes), error);
    if (!clip) log_.Error("audio clip " + std::string(path) + " is unusable: " + error);
    return clip;
}

AudioSource& AudioSystem::Source(const std::string& name) {
    auto found = sources_.find(name);
    if (found == sources_.end()) {
        found = sources_.emplace(name, std::unique_ptr<AudioSource>(new AudioSource(*this, name))).first;
    }
    return *found->second;
}

void AudioSystem::SetDevice(std::unique_ptr<AudioDevice> device) {
    device_ = device ? std::move(device) : std::make_unique<RecordingAudioDevice>();
}

}  // namespace engine
