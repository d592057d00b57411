/*
 * Chooses the display language and turns keys into finished text. Init and ChangeLanguage set
 * mLanguage, then LoadLocalLanguage merges the built-in file and asks LanguageFileAssetManager for
 * the stored update, which comes back through ReloadLanguae. Both sources go through LoadLanguage,
 * which fills the shared dictionary, hands it to textStrings and raises onLanguageLoaded. GetValue
 * looks keys up in that dictionary and has Formatted finish the text.
 */
#include "game/data/texts/LanguageManager.h"

#include <stdexcept>

#include "engine/base/Text.h"
#include "engine/platform/Platform.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Resources.h"
#include "engine/scene/TypeRegistry.h"
#include "game/core/base/MyDebug.h"
#include "game/core/json/KVJsonHelper.h"
#include "game/core/json/TextForm.h"
#include "game/data/local/LocalSettingManager.h"
#include "game/data/texts/LanguageFileAssetManager.h"

SK_REGISTER(LanguageManager) {
    t.Field("autoDetect", &LanguageManager::autoDetect);
    t.Field("defaultLanguage", &LanguageManager::defaultLanguage);
    t.Field("fixedLanguage", &LanguageManager::fixedLanguage);
}

using Debug = MyDebug::Debug;

std::string ToString(SupportedLanguage language) {
    for (const auto& [value, name] : engine::EnumNames<SupportedLanguage>::values)
        if (value == language) return name;
    // A value without a name gives its number as text, which ParseSupportedLanguage does not turn
    // back, as it knows names only.
    return std::to_string(static_cast<int>(language));
}

std::optional<SupportedLanguage> ParseSupportedLanguage(std::string_view name) {
    for (const auto& [value, n] : engine::EnumNames<SupportedLanguage>::values)
        if (name == n) return value;
    return std::nullopt;
}

void LanguageManager::Language(SupportedLanguage value) {
    mLanguage = Fixed(value);
}

void LanguageManager::Init() {
    if (!transform()->parent()) engine::World::DontDestroyOnLoad(gameObject());
    // A stored setting decides first, then the device language, then defaultLanguage. In the first
    // two branches a plain Chinese is narrowed to a script below; with nothing stored and
    // autoDetect off, a Chinese default stays as it is.
    SupportedLanguage chosen;
    bool resolveChinese = true;
    if (LocalSettingManager::IsLanguageSet()) {
        const std::string stored = LocalSettingManager::inst()->Language();
        auto parsed = ParseSupportedLanguage(stored);
        // Not a language name (an older or damaged store): nothing else decides.
        if (!parsed) Debug::LogWarning("Unknown stored language " + stored);
        chosen = Fixed(parsed.value_or(defaultLanguage));
    } else if (autoDetect) {
        const std::string device = engine::Platform::SystemLanguage();
        auto parsed = ParseSupportedLanguage(device);
        if (!parsed) {
            // Catches device names that are no enum names, such as "ChineseSimplified". One that
            // is still unknown becomes English rather than defaultLanguage, unless fixedLanguage
            // is set.
            auto extra = languageExtraMap.find(device);
            if (extra != languageExtraMap.end()) parsed = extra->second;
        }
        chosen = Fixed(parsed.value_or(SupportedLanguage::English));
    } else {
        chosen = defaultLanguage;
        resolveChinese = false;
    }
    if (resolveChinese && chosen == SupportedLanguage::Chinese) {
        const std::string locale = engine::Platform::CurrentLanguage();
        // Upper case serves the comparison with the bare region codes, so "tw" counts as well; the
        // search for "zh-Hant" is case-sensitive. A locale matching none of the three is taken as
        // simplified.
        const std::string upper = engine::ToUpperInvariant(locale);
        const bool traditional =
            locale.find("zh-Hant") != std::string::npos || upper == "TW" || upper == "HK";
        // Fixed is applied again because this is a new value: with fixedLanguage set and a Chinese
        // default, the result goes back to Chinese.
        chosen = Fixed(traditional ? SupportedLanguage::Traditional_Chinese
                                   : SupportedLanguage::Simplified_Chinese);
    }
    // The choice is not written to the settings here, so a detected language is detected anew at
    // the next start unless one has been stored by then.
    mLanguage = chosen;
    LoadLocalLanguage();
}

void LanguageManager::ChangeLanguage(SupportedLanguage newLanguage) {
    Debug::Log("ChangeLanguage : " + ToString(newLanguage));
    mLanguage = Fixed(newLanguage);
    // Stores the language after the fixed rule, which may differ from the one asked for.
    LocalSettingManager::inst()->Language(ToString(mLanguage));
    LoadLocalLanguage();
}

void LanguageManager::LoadLocalLanguage() {
    const std::string name = ToString(mLanguage);
    if (auto asset = engine::Resources::Load<engine::TextAsset>("Languages/" + name))
        LoadLanguage(asset->text());
    else
        Debug::LogWarning(name + " not exit! ");
    // Runs even when the built-in file is missing. It comes second so that the update's texts
    // replace the built-in ones under the same keys.
    if (LanguageFileAssetManager* files = LanguageFileAssetManager::inst()) files->LoadFromCacheOrDownload();
}

void LanguageManager::LoadLanguage(const std::string& text) {
    const Json doc = KVJsonHelper::Deserialize(text);
    if (!doc.is_object()) {
        Debug::LogError("Language file is no JSON object");
        return;
    }
    // Merges in place: a key the new file lacks keeps its text from an earlier load, even one in
    // another language. A null value overwrites the old text with an empty one, for which GetValue
    // gives the key.
    for (const auto& [key, value] : doc.items()) (*languageDict_)[key] = KV::TextForm::Of(value);
    textStrings.SetData(languageDict_);
    std::vector<std::string> keys;
    keys.reserve(languageDict_->size());
    for (const auto& entry : *languageDict_) keys.push_back(entry.first);
    // Goes out last, after the dictionary and textStrings have been set, so a listener can ask for
    // the new texts at once.
    onLanguageLoaded().Invoke(keys);
}

void LanguageManager::ReloadLanguae() {
    LanguageFileAssetManager* files = LanguageFileAssetManager::inst();
    if (!files) return;
    auto text = files->GetFiileAsset();
    // Nothing cached and an empty file both leave the table as it is and raise no event.
    if (text && !text->empty()) LoadLanguage(*text);
}

std::string LanguageManager::Formatted(const std::string& key, const std::string& text,
                                       const Args& args) const {
    // Starts as the raw text, so a format call that throws leaves that in place for the
    // replacements below.
    std::string out = text;
    // Without arguments the text is not parsed at all, so its placeholders stay as written and no
    // warning is logged.
    if (!args.empty()) {
        try {
            bool missing = false;
            out = engine::FormatKeepingMissing(text, args, &missing);
            if (missing)
                Debug::LogWarning("Text " + key + " has placeholders without arguments (" +
                                  std::to_string(args.size()) + " given)");
        } catch (const std::invalid_argument& e) {
            // A broken translation shows as written rather than taking the page down.
            Debug::LogWarning("Text " + key + " cannot be formatted: " + e.what());
        }
    }
    // Both replacements run after formatting, so a "$AppName$" or a written-out line break that
    // came in through an argument is replaced too.
    if (out.find("$AppName$") != std::string::npos)
        out = engine::Replace(out, "$AppName$", AppNameManager::GetAppName());
    if (out.find("\\n") != std::string::npos) out = engine::Replace(out, "\\n", "\n");
    return out;
}

std::string LanguageManager::GetValue(const std::string& key, const Args& args) {
    if (key.empty()) return {};
    const auto& dict = *languageDict_;
    // The variant goes first whatever the current language is: for "Title", an entry "Title_China"
    // is preferred to "Title".
    const std::string china = key + "_China";
    auto candidate = dict.find(china);
    const bool isChina = candidate != dict.end();
    if (!isChina) candidate = dict.find(key);
    if (candidate == dict.end()) return key;
    // An empty variant falls back to the plain key: with "Title_China" empty and "Title" holding
    // "Start", the result is "Start". If that is empty or absent too, the key comes back. The
    // entry's own key is passed on so that warnings name the variant used.
    if (!candidate->second.empty()) return Formatted(candidate->first, candidate->second, args);
    if (!isChina) return key;
    auto plain = dict.find(key);
    if (plain == dict.end() || plain->second.empty()) return key;
    return Formatted(key, plain->second, args);
}

std::string LanguageManager::Text(const std::string& key, const Args& args) {
    LanguageManager* manager = inst();
    return manager ? manager->GetValue(key, args) : key;
}

bool LanguageManager::IsCJK() const {
    // A further language of this group needs its own case, or IsWestern will claim it.
    switch (mLanguage) {
        case SupportedLanguage::Simplified_Chinese:
        case SupportedLanguage::Traditional_Chinese:
        case SupportedLanguage::Japanese:
        case SupportedLanguage::Korean:
        case SupportedLanguage::Chinese:
            return true;
        default:
            return false;
    }
}

// Formatted calls this for texts holding "$AppName$", so a title fetched through GetValue must not
// contain that marker itself, or the two would call each other without end.
std::string AppNameManager::GetAppName() {
    // One form per script family; all three read the same today.
    if (!LanguageManager::Exist()) return "Varnholt";
    switch (LanguageManager::inst()->Language()) {
        case SupportedLanguage::Simplified_Chinese:
        case SupportedLanguage::Chinese:
            return "Varnholt";
        case SupportedLanguage::Traditional_Chinese:
            return "Varnholt";
        default:
            return "Varnholt";
    }
}
