/*
 * Holds audio clips and type-erased resources in two separate maps that share the same store and
 * lookup templates. Stores go through KeepFirst and reads through Lookup, so both maps treat nulls
 * and duplicates alike.
 */
#include "frame/res_cache_mgr.h"

#include "engine/app_context.h"

namespace parkour {

namespace {
template <class Map, class Value>
void KeepFirst(Map& cache, const std::string& name, Value value) {
    // try_emplace leaves an existing entry untouched, so earlier holders and later callers keep
    // sharing one object.
    if (value) cache.try_emplace(name, std::move(value));
}
template <class Map>
typename Map::mapped_type Lookup(const Map& cache, std::string_view name) {
    // The map's std::less<> lets find take the string_view directly, without building a
    // std::string.
    auto found = cache.find(name);
    return found == cache.end() ? nullptr : found->second;
}
}  // namespace

ResCacheMgr& ResCacheMgr::Ins() { return engine::AppContext::Current().Single<ResCacheMgr>(); }

void ResCacheMgr::CacheCommonAudioClip(const std::string& name, std::shared_ptr<const engine::AudioClip> audioClip) {
    KeepFirst(commonAudioCaches, name, std::move(audioClip));
}

std::shared_ptr<const engine::AudioClip> ResCacheMgr::GetCommonAudioClip(std::string_view name) const {
    return Lookup(commonAudioCaches, name);
}

void ResCacheMgr::CacheCommonSpine(const std::string& name, std::shared_ptr<const void> resource) {
    KeepFirst(commonSpineCaches, name, std::move(resource));
}

std::shared_ptr<const void> ResCacheMgr::GetCommonSpine(std::string_view name) const {
    return Lookup(commonSpineCaches, name);
}

}  // namespace parkour
