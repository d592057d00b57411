/*
 * Drives one audio source for background music. The menu and battle methods only choose a track
 * id; PlayMusic then sets mute, clip and volume before it starts the source. Start subscribes to
 * the music switch event and Release undoes that, with listening_ keeping the pair balanced.
 * Source() looks the audio source up once and returns null without one, in which case the playing
 * methods do nothing. The fade is a task on real time, and both PlayMusic and FadeOut stop running
 * tasks first, so two of them never set the volume against each other.
 */
#include "game/core/sound/BGMController.h"

#include "engine/audio/AudioSource.h"
#include "engine/resources/Resource.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/scenescript/SceneScript.h"  // patched methods get a Ref-backed self with fields
#include "engine/time/Time.h"
#include "game/core/base/Hook.h"
#include "game/core/base/MyDebug.h"
#include "game/core/events/Messenger.h"
#include "game/core/sound/AudioClipHelper.h"
#include "game/core/sound/SoundSettings.h"

SK_REGISTER(BGMController) {}

namespace {
// The chosen game mode, from the local profile above this library; -1 (the normal theme) until set.
Hook<int()> gameModeReader{"BGMController.gameMode", [] { return -1; }};
constexpr int kOnline = 2, kZombie = 3, kDare = 4;
}  // namespace

void BGMController::InstallGameModeReader(std::function<int()> reader) {
    gameModeReader.Install(std::move(reader));
}

const std::string& BGMController::InGameMusicOf(int gameMode) {
    switch (gameMode) {
        case kOnline:
            return InGameMusic_Online;
        case kZombie:
            return InGameMusic_Zombie;
        case kDare:
            return InGameMusic_Dare;
        default:
            return InGameMusic;
    }
}

void BGMController::Awake() {
    ComponentSingleton::Awake();
    // The loader starts the next scene's music just before switching, so the music must survive it.
    if (!gameObject()->transform()->parent()) engine::World::DontDestroyOnLoad(gameObject());
}

void BGMController::Start() {
    // Called for its side effect: the source is taken now, and a missing one is warned about at
    // start rather than at the first track.
    Source();
    if (!listening_) {
        Messenger<bool>::AddListener(CoreEvents::SwitchMusic,
                                     Callback<bool>(this, &BGMController::OnSwitchMusic));
        listening_ = true;
    }
}

void BGMController::Release() {
    // The flag makes a repeated Release, or one before Start, harmless, and lets a later Start
    // subscribe again.
    if (!listening_) return;
    listening_ = false;
    Messenger<bool>::RemoveListener(CoreEvents::SwitchMusic,
                                    Callback<bool>(this, &BGMController::OnSwitchMusic));
}

engine::AudioSource* BGMController::Source() {
    if (!sourceTaken_) {
        // Set before the lookup, so a failed lookup is not repeated: an audio source added to the
        // object afterwards is not picked up.
        sourceTaken_ = true;
        audioSource_ = GetComponent<engine::AudioSource>();
    }
    engine::AudioSource* s = audioSource_.get();
    if (!s && !warned_) {
        warned_ = true;
        MyDebug::Debug::LogWarning("BGMController has no audio source: no music plays", gameObject());
    }
    return s;
}

void BGMController::PlayMainMenuMusic() {
    SKIRMISH_PATCHABLE(BGMController, PlayMainMenuMusic);
    PlayMusic(MainMenuMusic);
}

void BGMController::PlayInGameMusic() {
    SKIRMISH_PATCHABLE(BGMController, PlayInGameMusic);
    // The mode is read at each call, not cached, so a mode chosen since the last battle counts: 3
    // gives Music_Zombies, 1 falls to the default theme.
    PlayMusic(InGameMusicOf(gameModeReader()));
}

void BGMController::PlayMusic(const std::string& id) {
    SKIRMISH_PATCHABLE(BGMController, PlayMusic, id);
    engine::AudioSource* s = Source();
    if (!s) return;
    s->mute(!SoundSettings::MusicOn());
    // A fade still running would overwrite the volume set below on its next frame.
    StopAllTasks();
    // A clip the pool cannot load is asked for once: the loader restarts music at every scene.
    std::shared_ptr<const engine::AudioClip> clip;
    if (!missingClips_.contains(id)) {
        clip = AudioClipHelper::GetAudioClip(id);
        if (!clip) missingClips_.insert(id);
    }
    // A missing clip is passed on as null, so the previous track does not carry on under the new
    // id.
    s->clip(std::move(clip));
    s->volume(AudioClipHelper::GetAudioVolume(id));
    s->Play();
}

void BGMController::FadeOut() {
    SKIRMISH_PATCHABLE(BGMController, FadeOut);
    if (!Source()) return;
    StopAllTasks();
    StartTask(FadeOutSteps(), "FadeOut");
}

engine::Task BGMController::FadeOutSteps() {
    const float start = engine::Time::realtimeSinceStartup();
    const float from = audioSource_ ? audioSource_->volume() : 0.0f;
    while (audioSource_) {
        const float elapsed = engine::Time::realtimeSinceStartup() - start;
        // Frames rarely land exactly on 1.5 s, so the end is set to 0 outright instead of being
        // computed past the range.
        if (elapsed >= kFadeSeconds) {
            audioSource_->volume(0);
            co_return;
        }
        // Linear from the volume at the start: from 0.8, after 0.75 s the factor is 0.5 and the
        // volume 0.4.
        audioSource_->volume(from + (0.0f - from) * (elapsed / kFadeSeconds));
        co_await engine::NextFrame();
    }
}

void BGMController::OnSwitchMusic(bool on) {
    SKIRMISH_PATCHABLE(BGMController, OnSwitchMusic, on);
    if (auto* s = Source()) s->mute(!on);
}

void BGMController::TurnOnMusicTemporary(bool turnOn) {
    SKIRMISH_PATCHABLE(BGMController, TurnOnMusicTemporary, turnOn);
    // Turning on still respects the player's setting, while turning off mutes regardless of it.
    // The setting itself is not changed.
    if (auto* s = Source()) s->mute(!(turnOn && SoundSettings::MusicOn()));
}

void BGMController::DecreaseMainMenuVolume() {
    SKIRMISH_PATCHABLE(BGMController, DecreaseMainMenuVolume);
    // Computed from the table volume and not from the current one, so repeated calls do not add
    // up: a table volume of 0.5 gives 0.3 each time.
    if (auto* s = Source()) s->volume(0.6f * AudioClipHelper::GetAudioVolume(MainMenuMusic));
}

void BGMController::RecoverMainMenuVolume() {
    SKIRMISH_PATCHABLE(BGMController, RecoverMainMenuVolume);
    if (auto* s = Source()) s->volume(AudioClipHelper::GetAudioVolume(MainMenuMusic));
}
