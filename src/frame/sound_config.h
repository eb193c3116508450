#pragma once

#include <cstdint>
#include <string>

namespace parkour {

/// Where the audio families live. A sound's path is its family's prefix followed by its id in
/// decimal (or, for the main role's tips, by a name suffix).
struct SoundConfig {
    static constexpr const char* COMMON_AUDIO_EFFECT_URL = "Audio/Common/Effect/";
    static constexpr const char* COMMON_AUDIO_MUSIC_URL = "Audio/Common/Music/";
    static constexpr const char* COMMON_MAIN_ROLE_URL = "Audio/Main/";
    static constexpr const char* STORY_AUDIO_EFFECT_URL = "Audio/Story/Effect/";
    static constexpr const char* STORY_AUDIO_MUSIC_URL = "Audio/Story/Music/";
    static constexpr const char* STORY_AUDIO_SOUND_URL = "Audio/Story/Sound/";
    static constexpr const char* INTERACTIVE_AUDIO_EFFECT_URL = "Audio/Interactive/";
    static constexpr const char* PHONE_AUDIO_EFFECT_URL = "Audio/Call/";
    static constexpr const char* GAME_AUDIO_EFFECT_URL = "Audio/Game/";
    static constexpr const char* WAKEUP_BELL_AUDIO_EFFECT_URL = "Audio/AlarmClock/";

    enum class CommonEffectId : int32_t {
        ClickBtn = 1,
        OpenView = 2,
        GetAward = 3,
        RoleUpgrade = 4,
        SwitchView = 5,
        AttribuevUpgrade = 6,
        DollUpgrade = 7,
        GETDOLL = 8,
    };
    enum class CommonMusicId : int32_t { BgId = 1 };
    enum class InteractiveAudioId : int32_t { SkinClick = 0, GetFavor = 1 };
    enum class PhoneAudioId : int32_t { Message = 1, Call = 2 };
    enum class GameAudioId : int32_t { Sword = 0, PutDown = 1, GetItems = 2, Diving = 3, Jump = 4 };

    /// GAME_AUDIO_EFFECT_URL followed by the id's number: "Audio/Game/4" for Jump.
    static std::string GetGameAudioUrl(GameAudioId id);
};

}  // namespace parkour
