#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/audio_clip.h"

namespace engine {

class AppContext;
class Clock;
class Log;
class Resources;

/// What a source asks its device to do.
struct PlayRequest {
    std::string_view source;
    const AudioClip& clip;
    /// Repeat until stopped.
    bool loop = false;
    /// Layered over whatever the source already plays; otherwise it replaces the source's clip.
    bool oneShot = false;
    /// 0 (never sent: silent sources play nothing) to 1.
    float volume = 1;
    /// Decoded bit by bit while it plays (long music) instead of whole before it starts.
    bool stream = false;
};

/// Where sound goes: the window build's mixer, or a recorder in headless runs. Called on the
/// main thread only.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void Play(const PlayRequest& request) = 0;
    /// Stops everything `source` plays; `clip` is the path of what it played last.
    virtual void Stop(std::string_view source, std::string_view clip) = 0;
    /// A new volume (above 0) for what `source` is playing.
    virtual void SetVolume(std::string_view source, float volume) = 0;
    /// Holds what `source` plays where it is, and goes on from there.
    virtual void Pause(std::string_view source, std::string_view clip) = 0;
    virtual void Resume(std::string_view source, std::string_view clip) = 0;
    /// Gets a clip ready to play at once (a device that decodes does it now, once).
    virtual void Prepare(const AudioClip& /*clip*/) {}
};

/// One play or stop, as a headless run reports it.
struct SoundEvent {
    std::string source;
    std::string action;  // "play", "stop", "pause" or "resume"
    std::string clip;    // resource path
};

/// Plays nothing; tells an observer about every play and stop.
class RecordingAudioDevice final : public AudioDevice {
public:
    using Observer = std::function<void(const SoundEvent&)>;
    explicit RecordingAudioDevice(Observer observer = {}) : observer_(std::move(observer)) {}

    void Play(const PlayRequest& request) override;
    void Stop(std::string_view source, std::string_view clip) override;
    void SetVolume(std::string_view, float) override {}
    void Pause(std::string_view source, std::string_view clip) override;
    void Resume(std::string_view source, std::string_view clip) override;

private:
    Observer observer_;
};

class AudioSystem;

/// A named channel of sound ("background", "effect"): one clip of its own, played once or
/// looping, plus any number of one-shots layered over it. Owned by the AudioSystem.
class AudioSource {
public:
    const std::string& Name() const { return name_; }

    void SetClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }
    const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool Loop() const { return loop_; }
    /// The source's own clip is streamed (music) rather than decoded whole.
    void SetStreamed(bool streamed) { streamed_ = streamed; }
    bool Streamed() const { return streamed_; }

    /// 0 to 1 (clamped). At 0 the source is silent: it plays nothing and reports nothing, and
    /// turning it down to 0 stops what it plays (turning it up again does not resume it).
    void SetVolume(float volume);
    float Volume() const { return volume_; }

    /// Plays the source's clip from its start, replacing what it played. Without a clip (a load
    /// that failed, and was logged) nothing happens.
    void Play();
    /// Plays `clip` once over whatever the source plays; nullptr does nothing.
    void PlayOneShot(const std::shared_ptr<const AudioClip>& clip);
    /// Stops the clip and every one-shot; reported only if something was still sounding.
    void Stop();
    /// Something still sounds: a looping clip, or a clip or one-shot within its duration.
    bool IsPlaying() const;

    /// Holds the looping clip where it is (reported only while it plays and is not held yet);
    /// Resume goes on from there. Play and Stop end the hold.
    void Pause();
    void Resume();
    bool Paused() const { return paused_; }

private:
    friend class AudioSystem;
    AudioSource(AudioSystem& system, std::string name) : system_(system), name_(std::move(name)) {}

    void Sounding(const AudioClip& clip, bool loop);

    AudioSystem& system_;
    std::string name_;
    std::shared_ptr<const AudioClip> clip_;
    bool loop_ = false;
    bool streamed_ = false;
    bool paused_ = false;
    float volume_ = 1;
    double busyUntil_ = 0;  // game time; infinity while a clip loops
    std::string lastClip_;
};

/// Audio clips by resource path, named sources and the device they play on. A single of the
/// application context; the default device plays nothing and reports to nobody.
class AudioSystem {
public:
    explicit AudioSystem(AppContext& context);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// The clip at a resource path ("Audio/bg1", .wav or .ogg); nullptr when it is missing,
    /// unreadable or not a WAV or OGG file, with one log line the first time a path fails.
    /// Not cached: callers keep what they reuse. A file larger than kInMemoryUpTo (the music) is
    /// checked and left where it is, for the device to stream as it plays.
    std::shared_ptr<const AudioClip> LoadClip(std::string_view path) const;
    static constexpr std::size_t kInMemoryUpTo = 256 * 1024;
    /// LoadClip, and the device gets the clip ready now (effects decoded once, at start).
    std::shared_ptr<const AudioClip> Preload(std::string_view path);

    /// The source of that name, created on first use.
    AudioSource& Source(const std::string& name);

    /// Plays from now on through `device` (nullptr: silence); a looping clip that was playing
    /// starts again on it, so that a device opened late still plays the music already asked for.
    void SetDevice(std::unique_ptr<AudioDevice> device);
    AudioDevice& Device() { return *device_; }

private:
    friend class AudioSource;

    Resources& resources_;
    Log& log_;
    const Clock& clock_;
    std::unique_ptr<AudioDevice> device_;
    std::map<std::string, std::unique_ptr<AudioSource>, std::less<>> sources_;
    mutable std::set<std::string, std::less<>> failedPaths_;  // reported once each
};

}  // namespace engine
