/*
 * Turns sound ids into playing sources. A battle request checks the sound setting, resolves the id
 * to a path and a table volume, then takes the source cached for that path, or builds one under
 * this object, and hands it the final volume. Replay limits and loop endings are kept by the
 * source itself, not here. UI sounds and voice lines skip the cache and go through the shared UI
 * source. The cache holds Refs, so its users must expect entries whose source has been destroyed.
 */
#include "game/core/sound/So.h"

#include <cmath>
#include <random>

#include "engine/audio/AudioSource.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Template.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/scenescript/SceneScript.h"  // patched methods get a Ref-backed self with fields
#include "engine/time/Time.h"
#include "game/core/pools/BattleEffectObjPool.h"
#include "game/core/singletons/FirstInstance.h"
#include "game/core/sound/AudioClipHelper.h"
#include "game/core/sound/SoundSettings.h"
#include "game/core/sound/UISound.h"
#include "game/core/time/TimeEx.h"
#include "game/core/util/Util.h"

SK_REGISTER(So) {}

namespace {
// Sound picks draw from a stream of their own, so a seeded battle goes the same way whether or not
// it is heard.
int PickBelow(int n) {
    // The fixed seed starts each run at the same point of the sequence, and the static keeps one
    // stream for all callers. A count of 1 or less returns 0 without drawing.
    static std::minstd_rand picks(11);
    return n > 1 ? std::uniform_int_distribution<int>(0, n - 1)(picks) : 0;
}
}  // namespace

void So::Awake() {
    SKIRMISH_PATCHABLE(So, Awake);
    // A duplicate leaves before it is made persistent or fills its table, since its object is
    // being removed.
    if (!ClaimFirstInstance(und_, this, DuplicateGoes::Object)) return;
    if (!gameObject()->transform()->parent()) engine::World::DontDestroyOnLoad(gameObject());
    // Minimum seconds between two starts, keyed by clip path and not by sound id. Paths not listed
    // get 0, meaning no limit.
    clipLimitTime_ht_ = {
        {"Sound/4_Fire/E1", 0.2f},  {"Sound/4_Fire/E2", 0.4f},   {"Sound/4_Fire/E3", 0.4f},
        {"Sound/4_Fire/T1", 0.25f}, {"Sound/4_Fire/T2", 0.25f},  {"Sound/4_Fire/T4", 0.3f},
        {"Sound/4_Fire/F2", 0.25f}, {"Sound/2_Build/E1", 0.25f}, {"Sound/1_Build/Training", 0.5f},
    };
}

bool So::IsSoundOn() {
    SKIRMISH_PATCHABLE(So, IsSoundOn);
    return SoundSettings::SoundOn();
}

bool So::IsMusicOn() {
    SKIRMISH_PATCHABLE(So, IsMusicOn);
    return SoundSettings::MusicOn();
}

float So::CalcSoundValumeScale(engine::Vector3 position) {
    SKIRMISH_PATCHABLE_STATIC(So, CalcSoundValumeScale, position);
    // Only x counts; height and depth are ignored. The bounds are exclusive and tested from the
    // far end: a distance of 1000 still gives 1.0, 1500 gives 0.5 and 5001 gives silence.
    const float d = std::fabs(Util::MainCameraX() - position.x);
    if (d > 5000) return 0.0f;
    if (d > 4000) return 0.1f;
    if (d > 3000) return 0.2f;
    if (d > 2000) return 0.3f;
    if (d > 1000) return 0.5f;
    return 1.0f;
}

float So::GetClipLimitTime(const std::string& path) {
    SKIRMISH_PATCHABLE(So, GetClipLimitTime, path);
    auto it = clipLimitTime_ht_.find(path);
    return it == clipLimitTime_ht_.end() ? 0.0f : it->second;
}

MyAudioSource* So::GetMyAudioSource(const std::string& path, bool looping) {
    SKIRMISH_PATCHABLE(So, GetMyAudioSource, path, looping);
    // An empty path has no source, and callers treat the null as nothing to play.
    if (path.empty()) return nullptr;
    auto it = myAudioSource_ht_.find(path);
    if (it != myAudioSource_ht_.end()) {
        // An existing source is returned as it was set up, so `looping` matters only when one has
        // to be made.
        if (MyAudioSource* s = it->second.get()) return s;
        myAudioSource_ht_.erase(it);  // destroyed from outside: make it again
    }
    return LoadClipToMyAudioSourceHashtable(path, looping);
}

// Builds the source in three steps: an object from the pool's template or, failing that, a plain
// one; a MyAudioSource on it, added if the template lacks one; then the Init that fits the
// request. The result replaces whatever the cache held for the path.
MyAudioSource* So::LoadClipToMyAudioSourceHashtable(const std::string& path, bool looping) {
    SKIRMISH_PATCHABLE(So, LoadClipToMyAudioSourceHashtable, path, looping);
    engine::Transform* own = transform();
    engine::SceneObject* o = nullptr;
    if (auto t = BattleEffectObjPool::inst().GetTemplate(kSourceTemplate))
        o = engine::Instantiate(*t, own->position(), engine::Quaternion::Identity(), nullptr);
    if (!o) {
        o = engine::World::Current().CreateObject(path);
        o->transform()->position(own->position());
    }
    o->name(path);
    // As a child of the manager, the source shares its lifetime across scene changes.
    o->transform()->SetParent(own, true);
    MyAudioSource* s = o->GetComponent<MyAudioSource>();
    if (!s) s = o->AddComponent<MyAudioSource>();
    if (looping)
        s->Init(path);
    else
        s->Init(path, GetClipLimitTime(path));
    myAudioSource_ht_[path] = s;
    return s;
}

void So::PlayClipByID(const std::string& id, engine::Vector3 position) {
    SKIRMISH_PATCHABLE(So, PlayClipByID, id, position);
    if (!IsSoundOn()) return;
    std::string path = AudioClipHelper::GetAudioPath(id);
    float volume = AudioClipHelper::GetAudioVolume(id) * CalcSoundValumeScale(position);
    if (MyAudioSource* s = GetMyAudioSource(path, false)) s->PlaySun(volume);
}

void So::PlayClipLoopByID(const std::string& id, engine::Vector3 position) {
    SKIRMISH_PATCHABLE(So, PlayClipLoopByID, id, position);
    // Loops are also refused while paused, unlike the one-shots.
    if (!IsSoundOn() || TimeEx::IsPaused()) return;
    std::string path = AudioClipHelper::GetAudioPath(id);
    float volume = AudioClipHelper::GetAudioVolume(id) * CalcSoundValumeScale(position);
    if (MyAudioSource* s = GetMyAudioSource(path, true)) s->PlayClipLoop(volume);
}

void So::PlayBuildClipByID(const std::string& id, engine::Vector3 position) {
    SKIRMISH_PATCHABLE(So, PlayBuildClipByID, id, position);
    if (!IsSoundOn()) return;
    std::string path = AudioClipHelper::GetAudioPath(id);
    if (MyAudioSource* s = GetMyAudioSource(path, false)) s->PlaySun(AudioClipHelper::GetAudioVolume(id));
}

engine::AudioSource* So::PlayeUIClip(const std::string& id) {
    SKIRMISH_PATCHABLE(So, PlayeUIClip, id);
    if (!IsSoundOn()) return nullptr;
    float volume = AudioClipHelper::GetAudioVolume(id);
    // Tested before the clip is fetched, so a silent id costs no load.
    if (volume <= 0) return nullptr;
    auto clip = AudioClipHelper::GetAudioClip(id);
    if (!clip) return nullptr;
    return UISound::PlaySound(clip, volume);
}

const std::string& So::RandomOf(const std::vector<std::string>& ids) {
    // The list must not be empty: PickBelow returns 0 for a count of 0, and index 0 would then be
    // out of range.
    return ids[static_cast<size_t>(PickBelow(static_cast<int>(ids.size())))];
}

void So::PlayDieESound(engine::Vector3 position) {
    SKIRMISH_PATCHABLE(So, PlayDieESound, position);
    PlayeUIClip(RandomOf(die_E_Arr));
}

void So::PlayAllrightSound() {
    SKIRMISH_PATCHABLE(So, PlayAllrightSound);
    PlayeUIClip(RandomOf(allRightClips));
}

void So::PlayUnitsKill() {
    SKIRMISH_PATCHABLE(So, PlayUnitsKill);
    // PickBelow(12) yields 0 to 11, so the bound is 8 to 19. As it is redrawn at each call, 10 s
    // after the last line a draw of 2 lets the next one through and a draw of 5 does not.
    const int bound = 8 + PickBelow(12);
    const float now = engine::Time::time();
    if (now - lastReportTime1_ < static_cast<float>(bound)) return;
    PlayeUIClip(RandomOf(unitsKillArr));
    // Stored even when PlayeUIClip played nothing, for example with sound off, so the wait starts
    // over in that case too.
    lastReportTime1_ = now;
}

void So::PlayUnitsLost() {
    SKIRMISH_PATCHABLE(So, PlayUnitsLost);
}

void So::StopPlayLoopClip() {
    SKIRMISH_PATCHABLE(So, StopPlayLoopClip);
    // Sources stay cached after stopping, ready for the next request.
    for (auto& [path, source] : myAudioSource_ht_)
        if (source) source->StopPlay();
}

void So::ClearMyAudioSourceHashtable() {
    SKIRMISH_PATCHABLE(So, ClearMyAudioSourceHashtable);
    for (auto& [path, source] : myAudioSource_ht_) {
        if (!source) continue;
        source->StopPlay();
        engine::World::Destroy(source->gameObject());
    }
    // Emptied only after the loop, which still needs the entries to reach the objects. Later
    // requests build new sources and choose again whether they loop.
    myAudioSource_ht_.clear();
}
