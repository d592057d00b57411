#pragma once
#include <functional>

// The player's sound and music switches as the sound code reads them, at the moment a sound is
// requested. The per-user settings live above this library (game/data's LocalSettingManager); the
// World's composition root installs their readers here. Until then both read as on, the settings'
// own default.
class SoundSettings {
public:
    static void Install(std::function<bool()> soundOn, std::function<bool()> musicOn);
    static bool SoundOn();
    static bool MusicOn();
};
