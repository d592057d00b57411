/*
 * Keeps the player's settings as preferences whose keys start with the current user id, so the
 * same name leads to a different value after a user change. Music and sound are answered from
 * members loaded in Awake, while the language is read from the store on each call. The setters
 * update member and preference together but leave Prefs::Save to others; ChangeUserId calls it
 * itself.
 */
#include "game/data/local/LocalSettingManager.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/storage/PreferenceStore.h"
#include "game/core/events/Messenger.h"
#include "game/core/sound/SoundSettings.h"
#include "game/data/local/Identifys.h"

using engine::Prefs;

SK_REGISTER(LocalSettingManager) {}

void LocalSettingManager::Awake() {
    ComponentSingleton::Awake();
    musicOn = GetBool("MusicOn", true);
    soundOn = GetBool("SoundOn", true);
}

std::string LocalSettingManager::MakeKey(const std::string& key) {
    return Identifys::UserId() + "_" + key;
}

// The default is written on a miss, so HasKey is true for that name from then on.
bool LocalSettingManager::GetBool(const std::string& key, bool defaultValue) {
    const std::string k = MakeKey(key);
    if (Prefs::HasKey(k)) return Prefs::GetInt(k, 1) != 0;
    Prefs::SetInt(k, defaultValue ? 1 : 0);
    return defaultValue;
}

void LocalSettingManager::SetBool(const std::string& key, bool value) {
    Prefs::SetInt(MakeKey(key), value ? 1 : 0);
}

std::string LocalSettingManager::GetString(const std::string& key, const std::string& defaultValue) {
    const std::string k = MakeKey(key);
    if (Prefs::HasKey(k)) return Prefs::GetString(k);
    Prefs::SetString(k, defaultValue);
    return defaultValue;
}

void LocalSettingManager::SetString(const std::string& key, const std::string& value) {
    Prefs::SetString(MakeKey(key), value);
}

bool LocalSettingManager::HasKey(const std::string& key) {
    return Prefs::HasKey(MakeKey(key));
}
void LocalSettingManager::DeleteKey(const std::string& key) {
    Prefs::DeleteKey(MakeKey(key));
}
// Also true once Language() has been read, because that getter stores "English" when the key is
// missing.
bool LocalSettingManager::IsLanguageSet() {
    return HasKey("Language");
}

std::string LocalSettingManager::Language() {
    language = GetString("Language", "English");
    return language;
}

void LocalSettingManager::Language(const std::string& value) {
    language = value;
    SetString("Language", value);
}

// The member is set before the broadcast, so a listener that asks MusicOn() gets the new value;
// the preference still holds the old one at that moment.
void LocalSettingManager::MusicOn(bool value) {
    musicOn = value;
    Messenger<bool>::Broadcast(CoreEvents::SwitchMusic, value);
    SetBool("MusicOn", value);
}

void LocalSettingManager::SoundOn(bool value) {
    soundOn = value;
    SetBool("SoundOn", value);
}

// The deletions must come before the id changes, because MakeKey reads the current user id:
// afterwards they would hit the new user's keys.
void LocalSettingManager::ChangeUserId(const std::string& newUserId) {
    DeleteKey("Language");
    DeleteKey("MusicOn");
    DeleteKey("SoundOn");
    Identifys::UserId(newUserId);
    MusicOn(musicOn);
    SoundOn(soundOn);
    // A language never read this run is unknown here; writing it would blank the new user's choice.
    if (IsLanguageSet() && !language.empty()) SetString("Language", language);
    Prefs::Save();
}
