#include "game/core/sound/SoundSettings.h"

#include "engine/scene/PerWorld.h"

namespace {
struct Readers {
    std::function<bool()> sound, music;
};
Readers& Get() {
    static engine::PerWorld<Readers> r;
    return *r;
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
