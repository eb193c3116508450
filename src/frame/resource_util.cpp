#include "frame/resource_util.h"

#include "engine/app_context.h"
#include "engine/audio.h"

namespace parkour {

std::shared_ptr<const engine::AudioClip> ResourceUtil::LoadAudio(const std::string& path) {
    return engine::AppContext::Current().Single<engine::AudioSystem>().LoadClip(path);
}

std::shared_ptr<const engine::AudioClip> ResourceUtil::LoadBackGroundMusic(int32_t) { return nullptr; }
std::shared_ptr<const engine::AudioClip> ResourceUtil::LoadEffect(int32_t) { return nullptr; }
std::shared_ptr<const engine::AudioClip> ResourceUtil::LoadStoryBgMusic(int32_t) { return nullptr; }
std::shared_ptr<const engine::AudioClip> ResourceUtil::LoadMainRoleTipsMusic(const std::string&) {
    return nullptr;
}

}  // namespace parkour
