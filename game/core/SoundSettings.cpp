/*
 * Answers whether sound and music are on through readers that Install sets; until then, or with an
 * empty reader, both count as on.
 */
#include "game/core/SoundSettings.h"

namespace {
struct Readers {
    std::function<bool()> sound, music;
};
Readers& Get() {
    static Readers r;
    return r;
}
}  // namespace

void SoundSettings::Install(std::function<bool()> soundOn, std::function<bool()> musicOn) {
    Get().sound = std::move(soundOn);
    Get().music = std::move(musicOn);
}

bool SoundSettings::SoundOn() {
    return Get().sound ? Get().sound() : true;
}

bool SoundSettings::MusicOn() {
    return Get().music ? Get().music() : true;
}
