#pragma once
#include <functional>
#include <set>
#include <string>

#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "engine/time/Task.h"
#include "game/core/script/ScriptValues.h"
#include "game/core/singletons/ComponentSingleton.h"

namespace engine {
class AudioSource;
}

// The background music: the menu theme between battles, one battle theme by game mode, a fade on
// real time and a mute that follows the music setting. Plays through the audio source on its own
// scene object; a controller without one (the temporary instance) does nothing and says so once.
class BGMController : public ComponentSingleton<BGMController> {
    SK_COMPONENT(BGMController, ComponentSingleton<BGMController>)
    SKIRMISH_PATCHABLE_CLASS(BGMController);

public:
    static inline const std::string MainMenuMusic = "Music_Main";
    static inline const std::string InGameMusic = "Music_Ingame";
    static inline const std::string InGameMusic_Online = "Music_Versus";
    static inline const std::string InGameMusic_Zombie = "Music_Zombies";
    static inline const std::string InGameMusic_Dare = "Music_Challenge";
    static constexpr float kFadeSeconds = 1.5f;

    // The chosen game mode as its number (Online 2, Zombie 3, Dare 4, ...). The player's profile
    // lives above this library and installs its reader; until then every battle plays InGameMusic.
    static void InstallGameModeReader(std::function<int()> reader);
    // The battle theme of a game mode number.
    static const std::string& InGameMusicOf(int gameMode);

    void PlayMainMenuMusic();
    void PlayInGameMusic();
    // Applies the music setting, cancels a fade and starts the track from its beginning at its
    // table volume (no clip at volume 1 for an id the audio table lacks).
    void PlayMusic(const std::string& id);
    // To silence over 1.5 s of real time, from the volume now; the track plays on at 0.
    void FadeOut();
    void OnSwitchMusic(bool on);
    void TurnOnMusicTemporary(bool turnOn);
    void DecreaseMainMenuVolume();
    void RecoverMainMenuVolume();

    engine::AudioSource* audioSource() const { return audioSource_.get(); }

    void Release() override;
    void Start() override;

protected:
    void Awake() override;

private:
    // The source, taken from this object the first time it is needed; null (warned once) without.
    engine::AudioSource* Source();
    engine::Task FadeOutSteps();

    engine::Ref<engine::AudioSource> audioSource_;
    std::set<std::string> missingClips_;
    bool sourceTaken_ = false;
    bool warned_ = false;
    bool listening_ = false;
};

template <>
struct engine::ScriptValue<BGMController*> : engine::ComponentScriptValue<BGMController> {};
