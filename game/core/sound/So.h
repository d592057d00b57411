#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "game/core/script/ScriptValues.h"
#include "game/core/sound/MyAudioSource.h"

namespace engine {
class AudioSource;
}

// The sound-effect manager: one persistent component playing battle sounds through one reusable
// source per clip path, with a replay interval per clip, a volume falling with the horizontal
// distance from the camera, looping clips that stop by themselves, UI sounds and voice lines.
// Sound ids resolve through the audio table; the settings are read when a sound is requested.
class So : public engine::Behaviour {
    SK_COMPONENT(So, engine::Behaviour)
    SKIRMISH_PATCHABLE_CLASS(So);

public:
    // The registered manager, or null.
    static So* und() { return und_.get(); }

    bool IsSoundOn();
    bool IsMusicOn();
    // Once, with the distance volume and the clip's replay interval.
    void PlayClipByID(const std::string& id, engine::Vector3 position);
    // One more clip length of looping (nothing while paused).
    void PlayClipLoopByID(const std::string& id, engine::Vector3 position);
    // Like PlayClipByID at the table volume, without the distance factor.
    void PlayBuildClipByID(const std::string& id, engine::Vector3 position);
    // Once, not placed in the world; the source used, or null.
    engine::AudioSource* PlayeUIClip(const std::string& id);
    void PlayDieESound(engine::Vector3 position);
    void PlayAllrightSound();
    // A kill line at most once per 8..19 s of game time (the bound is drawn at every call).
    void PlayUnitsKill();
    void PlayUnitsLost();
    void StopPlayLoopClip();
    void ClearMyAudioSourceHashtable();
    // 0..1 by |camera x - position x|.
    static float CalcSoundValumeScale(engine::Vector3 position);
    // The source of a clip path, made on first use; the first request decides whether it loops.
    MyAudioSource* GetMyAudioSource(const std::string& path, bool looping);
    float GetClipLimitTime(const std::string& path);
    MyAudioSource* LoadClipToMyAudioSourceHashtable(const std::string& path, bool looping);

    float lastReportTime1() const { return lastReportTime1_; }
    const std::map<std::string, engine::Ref<MyAudioSource>>& myAudioSource_ht() const {
        return myAudioSource_ht_;
    }

    static inline const std::vector<std::string> die_E_Arr{"E_Die1", "E_Die2", "E_Die3"};
    static inline const std::vector<std::string> allRightClips{"Allright1", "Allright2", "Allright3"};
    static inline const std::vector<std::string> unitsKillArr{"Kill1", "Kill2", "Kill3"};
    // The source template; without it a plain source is made.
    static inline const std::string kSourceTemplate = "Audio/InGameAudioSource";

    void Awake() override;

private:
    static const std::string& RandomOf(const std::vector<std::string>& ids);

    static inline engine::Ref<So> und_;
    std::map<std::string, engine::Ref<MyAudioSource>> myAudioSource_ht_;
    std::map<std::string, float> clipLimitTime_ht_;
    float lastReportTime1_ = 0;
};
