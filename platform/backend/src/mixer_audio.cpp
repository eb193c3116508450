/*
 * Plays clips through SDL2_mixer along two paths. Streams use the single music slot, while other
 * sounds are decoded into chunks cached by clip path and played on channels. The first
 * kSourceChannels sources each get a reserved channel; one-shots and later sources share the
 * remaining pool and are tracked in oneShots_. Stop and SetVolume look for a source in all three
 * places, whereas Pause and Resume leave pool sounds running.
 */
#include "backend/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>

#include "engine/audio_clip.h"
#include "engine/log.h"

namespace backend {
namespace {
// A pool channel is reused once its sound ends, so its number alone does not identify a sound.
// Mix_GetChunk can still name a finished chunk, hence the check for playing as well.
bool StillPlays(int channel, Mix_Chunk* chunk) { return Mix_Playing(channel) != 0 && Mix_GetChunk(channel) == chunk; }
// MIX_MAX_VOLUME is 128, so 0.5 becomes 64, and 1.5 is clamped to 128.
int MixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// The sound library's own complaints while it looks for a device; the one line that says sound
// is off is the log's. The mixer reaches the same library at run time, so this handler is its.
void QuietSoundLibrary(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

// Returns nullptr when there is no usable device, after undoing the steps that had succeeded.
std::unique_ptr<MixerAudioDevice> MixerAudioDevice::Open(engine::Log& log) {
    snd_lib_error_set_handler(QuietSoundLibrary);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.Info(std::string("no audio device (") + SDL_GetError() + "): sound is off");
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log.Info(std::string("no audio device (") + Mix_GetError() + "): sound is off");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    // Reserves the lowest channels, which Mix_PlayChannel(-1) then passes over, so a burst of
    // one-shots cannot take a source's own channel.
    Mix_ReserveChannels(kSourceChannels);
    return std::unique_ptr<MixerAudioDevice>(new MixerAudioDevice(log));
}

MixerAudioDevice::~MixerAudioDevice() {
    // Playback stops before the chunks are freed, and the chunks go before the mixer closes.
    HaltStream();
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks_) {
        if (chunk != nullptr) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// A file takes precedence over bytes in memory. The memory stream reads those bytes in place, so
// the clip must outlive it.
SDL_RWops* MixerAudioDevice::Open(const engine::AudioClip& clip) {
    if (!clip.File().empty()) return SDL_RWFromFile(clip.File().c_str(), "rb");
    const auto bytes = clip.Bytes();
    return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}

// Failures are cached as null too, so a clip that does not decode is tried and logged once.
Mix_Chunk* MixerAudioDevice::Decode(const engine::AudioClip& clip) {
    if (auto found = chunks_.find(clip.Path()); found != chunks_.end()) return found->second;
    SDL_RWops* stream = Open(clip);
    // The 1 hands the stream to the mixer, which closes it whether or not decoding works.
    Mix_Chunk* chunk = stream != nullptr ? Mix_LoadWAV_RW(stream, 1) : nullptr;
    if (chunk == nullptr) log_.Error("sound " + clip.Path() + ": cannot decode (" + Mix_GetError() + ")");
    chunks_.emplace(clip.Path(), chunk);
    return chunk;
}

// Fills the chunk cache ahead of time, so that the first Play need not wait for decoding.
void MixerAudioDevice::Prepare(const engine::AudioClip& clip) { Decode(clip); }

// The music is freed before the clip is released, because it may still be reading the clip's
// bytes.
void MixerAudioDevice::HaltStream() {
    if (music_ == nullptr) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
    musicClip_.reset();
    musicSource_.clear();
}

// With one music slot, a new stream ends the current one first, even when the new clip is already
// known to be bad.
void MixerAudioDevice::PlayStream(const engine::PlayRequest& request) {
    HaltStream();
    if (badStreams_.contains(request.clip.Path())) return;
    // The stream reads the clip's bytes while it plays: the clip is held here, whoever lets it go.
    musicClip_ = request.clip.shared_from_this();
    SDL_RWops* stream = Open(*musicClip_);
    music_ = stream != nullptr ? Mix_LoadMUS_RW(stream, 1) : nullptr;
    // Mix_PlayMusic counts plays, so 1 means once; Mix_PlayChannel counts repeats, so there 0
    // means once.
    if (music_ == nullptr || Mix_PlayMusic(music_, request.loop ? -1 : 1) != 0) {
        log_.Error("music " + request.clip.Path() + ": cannot play (" + Mix_GetError() + ")");
        badStreams_.emplace(request.clip.Path());
        if (music_ != nullptr) Mix_FreeMusic(music_);
        music_ = nullptr;
        musicClip_.reset();
        return;
    }
    musicSource_ = std::string(request.source);
    Mix_VolumeMusic(MixVolume(request.volume));
}

// Channels are given out in order of first use: 0, 1 and so on up to kSourceChannels - 1, then -1.
// The answer is stored, so a source keeps it.
int MixerAudioDevice::SourceChannel(std::string_view source) {
    if (auto found = sourceChannels_.find(source); found != sourceChannels_.end()) return found->second;
    const int next = static_cast<int>(sourceChannels_.size());
    // Past the reserved channels a source plays on whichever pool channel is free.
    const int channel = next < kSourceChannels ? next : -1;
    sourceChannels_.emplace(std::string(source), channel);
    return channel;
}

void MixerAudioDevice::Play(const engine::PlayRequest& request) {
    // A one-shot is played as a chunk even when streaming is asked for, so it never cuts off the
    // music.
    if (request.stream && !request.oneShot) {
        PlayStream(request);
        return;
    }
    Mix_Chunk* chunk = Decode(request.clip);
    if (chunk == nullptr) return;
    const int loops = request.loop ? -1 : 0;
    if (request.oneShot) {
        const int channel = Mix_PlayChannel(-1, chunk, loops);
        if (channel < 0) return;  // every pool channel busy: the one-shot is dropped
        // A channel keeps the volume of its previous sound, so it is set on each play.
        Mix_Volume(channel, MixVolume(request.volume));
        auto& shots = oneShots_[std::string(request.source)];
        // Finished shots are dropped here, which keeps the list from growing with each play.
        std::erase_if(shots, [](const Shot& shot) { return !StillPlays(shot.channel, shot.chunk); });
        shots.push_back({channel, chunk});
        return;
    }
    int channel = SourceChannel(request.source);
    // Halting first makes a source's new clip replace its old one on the reserved channel.
    if (channel >= 0) Mix_HaltChannel(channel);
    channel = Mix_PlayChannel(channel, chunk, loops);
    if (channel < 0) return;
    Mix_Volume(channel, MixVolume(request.volume));
    // A source without a reserved channel is recorded among the shots, otherwise Stop and
    // SetVolume could not find its sound.
    if (sourceChannels_[std::string(request.source)] < 0) oneShots_[std::string(request.source)].push_back({channel, chunk});
}

void MixerAudioDevice::Stop(std::string_view source, std::string_view /*clip*/) {
    if (source == musicSource_) HaltStream();
    if (auto found = sourceChannels_.find(source); found != sourceChannels_.end() && found->second >= 0) {
        Mix_HaltChannel(found->second);
    }
    if (auto found = oneShots_.find(source); found != oneShots_.end()) {
        for (const Shot& shot : found->second) {
            // Without this check, a channel since taken over by another sound would be silenced.
            if (StillPlays(shot.channel, shot.chunk)) Mix_HaltChannel(shot.channel);
        }
        found->second.clear();
    }
}

void MixerAudioDevice::SetVolume(std::string_view source, float volume) {
    if (source == musicSource_) Mix_VolumeMusic(MixVolume(volume));
    if (auto found = sourceChannels_.find(source); found != sourceChannels_.end() && found->second >= 0) {
        Mix_Volume(found->second, MixVolume(volume));
    }
    if (auto found = oneShots_.find(source); found != oneShots_.end()) {
        for (const Shot& shot : found->second) {
            if (StillPlays(shot.channel, shot.chunk)) Mix_Volume(shot.channel, MixVolume(volume));
        }
    }
}

void MixerAudioDevice::Pause(std::string_view source, std::string_view /*clip*/) {
    if (source == musicSource_) Mix_PauseMusic();
    if (auto found = sourceChannels_.find(source); found != sourceChannels_.end() && found->second >= 0) {
        Mix_Pause(found->second);
    }
}

void MixerAudioDevice::Resume(std::string_view source, std::string_view /*clip*/) {
    if (source == musicSource_) Mix_ResumeMusic();
    if (auto found = sourceChannels_.find(source); found != sourceChannels_.end() && found->second >= 0) {
        Mix_Resume(found->second);
    }
}

}  // namespace backend
