#pragma once

namespace parkour {

/// The event bus's keys. The strings are an event's identity (some are spelled as stored, such
/// as "adGetSiutTimes"); the constant names are how code refers to them.
struct EventConfig {
    static constexpr const char* MUSIC_COMMON_BG_MUSIC = "commonBgMusic";
    static constexpr const char* MUSIC_STORY_BG_MUSIC = "storyBgMusic";
    static constexpr const char* MUSIC_STORY_EFFECT = "storyEffect";
    static constexpr const char* MUSIC_MAIN_TIPS = "mainTipsSound";
    static constexpr const char* MUSIC_COMMON_EFFECT = "commonEffect";
    static constexpr const char* MUSIC_DIALOG_PLAY_OVER = "playOverDialogMusic";
    static constexpr const char* SOUND_CLICK_BTN = "soundClickBtn";
    static constexpr const char* GAME_RESTART = "gameRestart";
    static constexpr const char* GAME_FAIL_MGR = "gameFailMgr";
    /// Payload int.
    static constexpr const char* CHANGE_TIME_NUM = "changeTimeNum";
    static constexpr const char* CHANGE_CONTROLLER = "changeController";
    static constexpr const char* HIDE_AD_VIEW = "hideAdView";
    static constexpr const char* GET_COIN_AUDIO = "getCoinAudio";
    static constexpr const char* INVINCIBLE_AUDIO = "invincibleAudio";
    static constexpr const char* spring_AUDIO = "springAudio";
    static constexpr const char* magnet_AUDIO = "magnetAudio";
    static constexpr const char* car_AUDIO = "carAudio";
    static constexpr const char* jumpIndicator_AUDIO = "jumpIndicatorAudio";
    static constexpr const char* GUAI_AUDIO = "guaiAudio";
    static constexpr const char* CHANGE_TOTAL_GLOD = "changeTotalGlod";
    static constexpr const char* CHANGE_SUIT_GLOD = "changeSuitGlod";
    /// Payload int: the run's coin count.
    static constexpr const char* CHANGE_CURRENT_GLOD = "changeCurrentGlod";
    /// Payload int: the run's distance in metres, truncated.
    static constexpr const char* CHANGE_CURRENT_DISTANCE = "changeCurrentDistance";
    static constexpr const char* GAME_STOP = "gameStop";
    static constexpr const char* AD_GET_GIFT_PACKGE = "adGetGiftPackge";
    static constexpr const char* AD_GET_TASK_AWARD = "adGetTaskAward";
    static constexpr const char* AD_GET_SUIT_TIMS = "adGetSiutTimes";
    static constexpr const char* AD_RESURRECTION = "adResurrection";
    static constexpr const char* AD_DOUBLE_GLOD = "adDoubleGlod";
    static constexpr const char* INIT_MAIN_RED_POINT = "initMainRedPoint";
};

}  // namespace parkour
