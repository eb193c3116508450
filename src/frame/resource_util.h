#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class AudioClip;
}

namespace parkour {

/// Resource loading by path. The audio loaders go through ResCacheMgr's audio cache; the
/// configuration tables are loaded by `LoadJsonFile<T>()` (data/) from JSON_PATH.
class ResourceUtil {
public:
    /// Folder of the configuration tables; a table's path is this plus its record type name.
    static constexpr const char* JSON_PATH = "Game/JsonConfig/";

    /// The clip at `path`, from the cache or loaded and cached; nullptr (logged, not cached)
    /// when there is none, so a later call tries again.
    static std::shared_ptr<const engine::AudioClip> LoadAudio(const std::string& path);
    static std::shared_ptr<const engine::AudioClip> LoadBackGroundMusic(int32_t musicId);
    static std::shared_ptr<const engine::AudioClip> LoadEffect(int32_t effectId);
    static std::shared_ptr<const engine::AudioClip> LoadStoryBgMusic(int32_t musicId);
    static std::shared_ptr<const engine::AudioClip> LoadMainRoleTipsMusic(const std::string& suffix);
};

}  // namespace parkour
