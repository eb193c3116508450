#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class AudioClip;
}

namespace parkour {

/// Loaded resources kept for reuse by key (their path). Entries are never removed; the first
/// entry under a key stays.
class ResCacheMgr {
public:
    static ResCacheMgr& Ins();

    /// Stores the clip unless the key is taken; a null clip is not stored, so that a later
    /// load may still fill the key.
    void CacheCommonAudioClip(const std::string& name, std::shared_ptr<const engine::AudioClip> audioClip);
    /// nullptr when nothing is stored under `name`.
    std::shared_ptr<const engine::AudioClip> GetCommonAudioClip(std::string_view name) const;

    /// The same for any other resource; the caller knows the type it stored.
    void CacheCommonSpine(const std::string& name, std::shared_ptr<const void> resource);
    std::shared_ptr<const void> GetCommonSpine(std::string_view name) const;

private:
    std::map<std::string, std::shared_ptr<const engine::AudioClip>, std::less<>> commonAudioCaches;
    std::map<std::string, std::shared_ptr<const void>, std::less<>> commonSpineCaches;
};

}  // namespace parkour
