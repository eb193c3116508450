/*
 * Builds resource paths by putting a fixed folder in front of a name or a decimal id, without
 * checking that the resource exists.
 */
#include "data/url_util.h"

namespace parkour {

namespace {

// Adds no separator, so each prefix must end in "/": "Game/Icon/Role/" with id 4 gives
// "Game/Icon/Role/4". No file extension is added either, and an empty name gives the bare folder.
std::string Join(std::string_view prefix, std::string_view name) {
    std::string path(prefix);
    path += name;
    return path;
}

}  // namespace

std::string UrlUtil::GetFxSpineUrl(std::string_view name) {
    return Join("Game/Spine/Moudle/", name);
}
std::string UrlUtil::GetGFXUrl(std::string_view name) {
    return Join("Game/Fx/Pre/", name);
}
std::string UrlUtil::GetGameBGUrl(std::string_view name) {
    return Join("Game/Bg/", name);
}
std::string UrlUtil::GetPrefabUrl(std::string_view name) {
    return Join("Game/GamePrefabs/", name);
}
std::string UrlUtil::GetPrefabsURL(std::string_view name) {
    return Join("Game/Scene1/Prefabs/", name);
}
std::string UrlUtil::GetRolebUrl(std::string_view name) {
    return Join("Game/Role/", name);
}
std::string UrlUtil::GetAudioUrl(std::string_view name) {
    return Join("Audio/", name);
}
std::string UrlUtil::GetRoleIconUrl(int32_t roleId) {
    return Join("Game/Icon/Role/", std::to_string(roleId));
}
std::string UrlUtil::GetSkinIconUrl(int32_t skinId) {
    return Join("Game/Icon/Skin/", std::to_string(skinId));
}

}  // namespace parkour
