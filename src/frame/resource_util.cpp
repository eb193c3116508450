/*
 * Turns ids and suffixes into paths and loads audio through one cached route, LoadAudio. The other
 * loaders only build a path, so a clip reached by id and by its full path shares one cache entry.
 */
#include "frame/resource_util.h"

#include "engine/app_context.h"
#include "engine/audio.h"
#include "frame/res_cache_mgr.h"
#include "frame/sound_config.h"

namespace parkour {

std::shared_ptr<const engine::AudioClip> ResourceUtil::LoadAudio(const std::string& path) {
    auto& cache = ResCacheMgr::Ins();
    if (auto cached = cache.GetCommonAudioClip(path)) return cached;
    auto clip = engine::AppContext::Current().Single<engine::AudioSystem>().LoadClip(path);  // logs a miss
    // After a miss clip is null, which the cache ignores, so no check is needed here.
    cache.CacheCommonAudioClip(path, clip);
    return clip;
}

std::shared_ptr<const engine::AudioClip> ResourceUtil::LoadBackGroundMusic(int32_t musicId) {
    // Id 1 gives "Audio/Common/Music/1"; no file extension is added.
    return LoadAudio(SoundConfig::COMMON_AUDIO_MUSIC_URL + std::to_string(musicId));
}

std::shared_ptr<const engine::AudioClip> ResourceUtil::LoadEffect(int32_t effectId) {
    return LoadAudio(SoundConfig::COMMON_AUDIO_EFFECT_URL + std::to_string(effectId));
}

std::shared_ptr<const engine::AudioClip> ResourceUtil::LoadStoryBgMusic(int32_t musicId) {
    return LoadAudio(SoundConfig::STORY_AUDIO_MUSIC_URL + std::to_string(musicId));
}

std::shared_ptr<const engine::AudioClip> ResourceUtil::LoadMainRoleTipsMusic(const std::string& suffix) {
    return LoadAudio(SoundConfig::COMMON_MAIN_ROLE_URL + suffix);
}

}  // namespace parkour
