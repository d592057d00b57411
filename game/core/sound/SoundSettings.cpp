#include "game/core/sound/SoundSettings.h"

#include "game/core/base/Hook.h"

namespace {
// The per-user switches live above this library; both read as on (the settings' default) until set.
Hook<bool()> soundOn{"SoundSettings.soundOn", [] { return true; }};
Hook<bool()> musicOn{"SoundSettings.musicOn", [] { return true; }};
}  // namespace

void SoundSettings::Install(std::function<bool()> sound, std::function<bool()> music) {
    soundOn.Install(std::move(sound));
    musicOn.Install(std::move(music));
}

bool SoundSettings::SoundOn() {
    return soundOn();
}

bool SoundSettings::MusicOn() {
    return musicOn();
}
