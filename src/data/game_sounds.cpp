/*
 * Has the short sounds decoded ahead of their first play and sends pop-up sounds to the UI root.
 */
#include "data/game_sounds.h"

#include "data/url_util.h"
#include "engine/app_context.h"
#include "engine/audio.h"
#include "frame/resource_util.h"
#include "ui/ui_root.h"

namespace parkour {

void GameSounds::PreloadShortSounds(engine::AudioSystem& audio) {
    for (std::size_t next = 0; next < kShort.size();) next = PreloadShortSound(audio, next);
}

std::size_t GameSounds::PreloadShortSound(engine::AudioSystem& audio, std::size_t next) {
    // An index at or past the end loads nothing and returns the size, so a caller stepping through
    // kShort can stop there.
    if (next >= kShort.size()) return kShort.size();
    audio.Preload(UrlUtil::GetAudioUrl(kShort[next]));
    return next + 1;
}

void GameSounds::PlayDialog(std::string_view name) {
    auto clip = ResourceUtil::LoadAudio(UrlUtil::GetAudioUrl(name));
    if (clip) engine::AppContext::Current().Single<ui::UiRoot>().PlayDialog(clip);
}

}  // namespace parkour
