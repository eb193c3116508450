/*
 * Joins the game-audio prefix and the enum's number, so renumbering changes paths.
 */
#include "frame/sound_config.h"

namespace parkour {

std::string SoundConfig::GetGameAudioUrl(GameAudioId id) {
    return GAME_AUDIO_EFFECT_URL + std::to_string(static_cast<int32_t>(id));
}

}  // namespace parkour
