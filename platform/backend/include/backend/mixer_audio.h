#pragma once

#include <map>
#include <set>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio.h"

struct Mix_Chunk;
struct SDL_RWops;
struct _Mix_Music;

namespace engine {
class Log;
}

namespace backend {

/// Plays the engine's audio sources through SDL2_mixer. Each source has a channel of its own
/// for its clip (replaced by the next Play); one-shots go to any free channel of a shared pool
/// and are remembered per source so Stop silences them too. Decoded clips are kept by path.
/// A streamed clip (the music) plays on the mixer's one music stream instead, decoded as it
/// plays from its clip's compressed bytes (held while it plays), so a long loop never sits
/// decoded in memory.
class MixerAudioDevice final : public engine::AudioDevice {
public:
    static constexpr int kChannels = 32;
    /// Channels set aside for the sources' own clips; further sources share the pool.
    static constexpr int kSourceChannels = 8;

    /// The mixer on the default output; nullptr, with one log line, when there is no audio
    /// device (a machine without sound, CI): the caller then keeps a silent device.
    static std::unique_ptr<MixerAudioDevice> Open(engine::Log& log);
    ~MixerAudioDevice() override;

    void Play(const engine::PlayRequest& request) override;
    void Stop(std::string_view source, std::string_view clip) override;
    void SetVolume(std::string_view source, float volume) override;
    void Pause(std::string_view source, std::string_view clip) override;
    void Resume(std::string_view source, std::string_view clip) override;
    /// Decodes a clip now, once, so that its first play costs nothing.
    void Prepare(const engine::AudioClip& clip) override;

    /// The source on the music stream, empty when none plays.
    const std::string& StreamingSource() const { return musicSource_; }

private:
    explicit MixerAudioDevice(engine::Log& log) : log_(log) {}
    Mix_Chunk* Decode(const engine::AudioClip& clip);
    /// A reader of the clip's bytes, in memory or in its file; nullptr when the file cannot be opened.
    static SDL_RWops* Open(const engine::AudioClip& clip);
    int SourceChannel(std::string_view source);
    void PlayStream(const engine::PlayRequest& request);
    void HaltStream();

    engine::Log& log_;
    std::map<std::string, Mix_Chunk*, std::less<>> chunks_;  // nullptr: failed to decode, logged
    std::map<std::string, int, std::less<>> sourceChannels_;
    struct Shot {
        int channel;
        Mix_Chunk* chunk;
    };
    /// Pool channels a source played on; a channel that has since finished may serve another
    /// source, so one is only touched while it still plays the same chunk.
    std::map<std::string, std::vector<Shot>, std::less<>> oneShots_;

    _Mix_Music* music_ = nullptr;
    std::shared_ptr<const engine::AudioClip> musicClip_;  // whose bytes the stream reads while it plays
    std::string musicSource_;
    std::set<std::string, std::less<>> badStreams_;  // reported once each
};

/// Plays nothing, reports nothing: the window's device when no sound can be made.
class SilentAudioDevice final : public engine::AudioDevice {
public:
    void Play(const engine::PlayRequest&) override {}
    void Stop(std::string_view, std::string_view) override {}
    void SetVolume(std::string_view, float) override {}
    void Pause(std::string_view, std::string_view) override {}
    void Resume(std::string_view, std::string_view) override {}
};

}  // namespace backend
