#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace parkour {

/// Resource paths: a fixed folder prefix followed by a name (or an id in decimal).
class UrlUtil {
  public:
    static std::string GetFxSpineUrl(std::string_view name);  ///< skeletal-animation modules
    static std::string GetGFXUrl(std::string_view name);      ///< effect templates
    static std::string GetGameBGUrl(std::string_view name);   ///< poster backgrounds
    static std::string GetPrefabUrl(std::string_view name);   ///< main-screen scene objects
    static std::string GetPrefabsURL(std::string_view name);  ///< road segment, obstacle and item templates
    static std::string GetRolebUrl(std::string_view name);    ///< runner models
    static std::string GetAudioUrl(std::string_view name);    ///< sounds and music
    static std::string GetRoleIconUrl(int32_t roleId);
    static std::string GetSkinIconUrl(int32_t skinId);
};

}  // namespace parkour
