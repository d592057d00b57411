#pragma once
#include <string>

#include "game/core/singletons/ComponentSingleton.h"

// The player's local choices of text language, music and sound, kept under per-user keys
// (Identifys::UserId() + "_" + name). Music and sound are read once, when the component is made.
class LocalSettingManager : public ComponentSingleton<LocalSettingManager> {
    SK_COMPONENT(LocalSettingManager, ComponentSingleton<LocalSettingManager>)
public:
    static std::string MakeKey(const std::string& key);
    // A missing key is created with the default.
    static bool GetBool(const std::string& key, bool defaultValue);
    static void SetBool(const std::string& key, bool value);
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static bool IsLanguageSet();

    // A SupportedLanguage name; "English" (then stored) when none is set.
    std::string Language();
    void Language(const std::string& value);
    bool MusicOn() const { return musicOn; }
    // Broadcasts "SwitchMusic" with the value, changed or not.
    void MusicOn(bool value);
    bool SoundOn() const { return soundOn; }
    void SoundOn(bool value);

    // Moves the current choices over to another user id and saves.
    void ChangeUserId(const std::string& newUserId);

    void Release() override {}

protected:
    void Awake() override;

private:
    std::string language;
    bool musicOn = true;
    bool soundOn = true;
};
