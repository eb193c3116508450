/*
 * Checks how sound ids become asset paths and how loaded clips are cached. A loader builds its
 * path, asks the shared cache and reads the wave file when the cache has nothing. The asset root
 * starts empty, so a clip can be loaded once the test has written its file, and removing that file
 * shows whether an answer came from the cache.
 */
#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio_clip.h"
#include "frame/res_cache_mgr.h"
#include "frame/resource_util.h"
#include "frame/sound_config.h"
#include "frame_fixture.h"

namespace {

using parkour::ResCacheMgr;
using parkour::ResourceUtil;
using parkour::SoundConfig;

class AudioCatalogueTest : public frame_testing::FrameTest {};

TEST_F(AudioCatalogueTest, GameAudioUrlIsThePrefixAndTheIdsNumber) {
    // The enum's numeric value is the last part of the path, so reordering the ids would change
    // which files are asked for.
    EXPECT_EQ(SoundConfig::GetGameAudioUrl(SoundConfig::GameAudioId::Sword), "Audio/Game/0");
    EXPECT_EQ(SoundConfig::GetGameAudioUrl(SoundConfig::GameAudioId::Jump), "Audio/Game/4");
}

TEST_F(AudioCatalogueTest, CachesKeepTheFirstEntryAndAnswerNoneForUnknownKeys) {
    std::string error;
    auto first = engine::AudioClip::FromBytes("a", frame_testing::Wav(0.1), error);
    auto second = engine::AudioClip::FromBytes("b", frame_testing::Wav(0.1), error);
    auto& cache = ResCacheMgr::Ins();
    EXPECT_EQ(cache.GetCommonAudioClip("Audio/x"), nullptr);
    cache.CacheCommonAudioClip("Audio/x", nullptr);  // a failed load leaves the key free
    cache.CacheCommonAudioClip("Audio/x", first);
    cache.CacheCommonAudioClip("Audio/x", second);
    EXPECT_EQ(cache.GetCommonAudioClip("Audio/x"), first);

    // Plain ints do as content here, since the pointers are compared, not the values.
    auto one = std::make_shared<const int>(1);
    cache.CacheCommonSpine("spine", one);
    cache.CacheCommonSpine("spine", std::make_shared<const int>(2));
    EXPECT_EQ(cache.GetCommonSpine("spine"), one);
    EXPECT_EQ(cache.GetCommonSpine("Audio/x"), nullptr) << "the two caches are separate";
}

struct LoaderCase {
    const char* path;
    // Wrapping the call lets loaders that take an id and one that takes a name be called twice in
    // the same way.
    std::function<std::shared_ptr<const engine::AudioClip>()> load;
};

TEST_F(AudioCatalogueTest, LoadersBuildTheirPathAndLoadEachClipOnlyOnce) {
    const std::vector<LoaderCase> cases = {
        {"Audio/Common/Effect/1",
         [] { return ResourceUtil::LoadEffect(static_cast<int32_t>(SoundConfig::CommonEffectId::ClickBtn)); }},
        {"Audio/Common/Music/1",
         [] { return ResourceUtil::LoadBackGroundMusic(static_cast<int32_t>(SoundConfig::CommonMusicId::BgId)); }},
        {"Audio/Story/Music/12", [] { return ResourceUtil::LoadStoryBgMusic(12); }},
        {"Audio/Main/tips_a", [] { return ResourceUtil::LoadMainRoleTipsMusic("tips_a"); }},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.path);
        const auto file = assets.Write(std::string(tc.path) + ".wav", frame_testing::Wav(0.1));
        auto clip = tc.load();
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Path(), tc.path);
        // With the file gone only the cache can answer: a second load would fail.
        std::filesystem::remove(file);
        EXPECT_EQ(tc.load(), clip);
        // The general loader given the full path finds the same entry, so the path itself is the
        // cache key.
        EXPECT_EQ(ResourceUtil::LoadAudio(tc.path), clip);
    }
    EXPECT_EQ(log.ErrorCount(), 0u);
}

TEST_F(AudioCatalogueTest, AMissingClipIsLoggedNotCachedAndLoadedOnceItExists) {
    EXPECT_EQ(ResourceUtil::LoadAudio("Audio/Game/3"), nullptr);
    EXPECT_TRUE(log.HasError({"Audio/Game/3"}));
    EXPECT_EQ(ResCacheMgr::Ins().GetCommonAudioClip("Audio/Game/3"), nullptr);

    assets.Write("Audio/Game/3.wav", frame_testing::Wav(0.1));
    // Diving is number 3, so this asks for the path that failed above; the retry works because the
    // failure was not cached.
    auto clip = ResourceUtil::LoadAudio(SoundConfig::GetGameAudioUrl(SoundConfig::GameAudioId::Diving));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(ResCacheMgr::Ins().GetCommonAudioClip("Audio/Game/3"), clip);
}

TEST_F(AudioCatalogueTest, ABrokenClipFileIsLoggedAndNotCached) {
    // The file is found here but its bytes are no wave data, so the failure comes from reading the
    // content.
    assets.Write("Audio/Call/1.wav", "not a sound");
    EXPECT_EQ(ResourceUtil::LoadAudio(std::string(SoundConfig::PHONE_AUDIO_EFFECT_URL) + "1"), nullptr);
    EXPECT_TRUE(log.HasError({"Audio/Call/1"}));
    EXPECT_EQ(ResCacheMgr::Ins().GetCommonAudioClip("Audio/Call/1"), nullptr);
}

}  // namespace
