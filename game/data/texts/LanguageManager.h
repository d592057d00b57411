#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Format.h"
#include "engine/scene/PerWorld.h"
#include "game/core/events/Event.h"
#include "game/core/singletons/ServiceSingleton.h"
#include "game/data/texts/LocalTxtContainer.h"
#include "game/data/texts/SupportedLanguage.h"

// The display language and the text table. Start-up chooses the language, loads its built-in
// file "Languages/<name>" and the stored update of it; every load merges into the one table,
// which keeps every key loaded this run. Persists across scene loads.
class LanguageManager : public ServiceSingleton<LanguageManager> {
    SK_COMPONENT(LanguageManager, ServiceSingleton<LanguageManager>)
public:
    using Args = std::vector<engine::FormatArg>;

    SupportedLanguage Language() const { return mLanguage; }
    // Stores defaultLanguage when fixedLanguage is set, else the value; loads nothing.
    void Language(SupportedLanguage value);

    void Init() override;
    // Sets (fixed rule), stores as the per-user "Language" and loads the language.
    void ChangeLanguage(SupportedLanguage newLanguage);
    // The built-in file of the current language, then its stored update.
    void LoadLocalLanguage();
    // Merges a language file (a JSON object of key to text) into the table. Null values merge as
    // the empty text, other non-texts as their text form; a text that is no JSON object merges
    // nothing and is logged.
    void LoadLanguage(const std::string& text);
    // Merges the downloaded update of the current language, when there is one.
    void ReloadLanguae();

    // The text of the key in the current language, formatted with the arguments when there are
    // any; "$AppName$" becomes the game's title and a backslash followed by n a line break. A
    // missing key gives the key. Placeholders without an argument stay as written (a warning).
    std::string GetValue(const std::string& key, const Args& args = {});
    // GetValue on the running manager; the key itself while there is none.
    static std::string Text(const std::string& key, const Args& args = {});

    const LocalTxtContainer& TextStrings() const { return textStrings; }
    bool IsCJK() const;
    bool IsWestern() const { return !IsCJK(); }
    void Release() override {}

    // Raised after every load with the keys of the whole table.
    static Event<std::vector<std::string>>& onLanguageLoaded() { return *onLanguageLoaded_; }

    // Set on the component in the scene.
    bool autoDetect = true;
    SupportedLanguage defaultLanguage = SupportedLanguage::English;
    bool fixedLanguage = false;

    std::map<std::string, SupportedLanguage> languageExtraMap{
        {"ChineseSimplified", SupportedLanguage::Simplified_Chinese},
        {"ChineseTraditional", SupportedLanguage::Traditional_Chinese},
    };
    const std::shared_ptr<LocalTxtContainer::Dictionary>& languageDict() const { return languageDict_; }

private:
    SupportedLanguage Fixed(SupportedLanguage value) const { return fixedLanguage ? defaultLanguage : value; }
    std::string Formatted(const std::string& key, const std::string& text, const Args& args) const;

    SupportedLanguage mLanguage = SupportedLanguage::English;
    std::shared_ptr<LocalTxtContainer::Dictionary> languageDict_ =
        std::make_shared<LocalTxtContainer::Dictionary>();
    LocalTxtContainer textStrings;
    static inline engine::PerWorld<Event<std::vector<std::string>>> onLanguageLoaded_;
};

// The game's title for the current language.
class AppNameManager {
public:
    static std::string GetAppName();
};
