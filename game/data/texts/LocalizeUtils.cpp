/*
 * Turns codes, ids and levels into display texts, mostly by joining a fixed prefix to the value
 * and asking LanguageManager for the text under that key. Unit levels and the languages' own names
 * skip that lookup. The class keeps no state of its own apart from the militaryRank hook and a
 * constant name list, so the results follow LanguageManager's current language.
 */
#include "game/data/texts/LocalizeUtils.h"

#include "engine/base/Random.h"
#include "engine/base/Text.h"

std::string LocalizeUtils::GetSubtaskName(const std::string& cndName) {
    SKIRMISH_PATCHABLE_STATIC(LocalizeUtils, GetSubtaskName, cndName);
    return LanguageManager::Text("SubTask_" + cndName);
}

std::string LocalizeUtils::GetLoadingTips() {
    SKIRMISH_PATCHABLE_STATIC(LocalizeUtils, GetLoadingTips);
    // The upper bound is exclusive, so the draw ends at 16; adding a TIP_17 text means raising it
    // to 18.
    return LanguageManager::Text("TIP_" + std::to_string(engine::Random::Range(1, 17)));
}

std::string LocalizeUtils::GetAchievementName(const std::string& typeName) {
    SKIRMISH_PATCHABLE_STATIC(LocalizeUtils, GetAchievementName, typeName);
    return LanguageManager::Text("AchiName_" + typeName);
}

std::string LocalizeUtils::GetAchievementDesc(const std::string& typeName,
                                              const LanguageManager::Args& values) {
    return LanguageManager::Text("AchiDesc_" + typeName, values);
}

std::string LocalizeUtils::GetAtkTypeName(int type) {
    SKIRMISH_PATCHABLE_STATIC(LocalizeUtils, GetAtkTypeName, type);
    switch (type) {
        case 1:
            return LanguageManager::Text("TARGET_GROUND");
        case 2:
            return LanguageManager::Text("TARGET_AIR");
        case 3:
            return LanguageManager::Text("TARGET_ALL");
        default:
            return {};
    }
}

std::string LocalizeUtils::GetUnitName(const std::string& unitCode) {
    SKIRMISH_PATCHABLE_STATIC(LocalizeUtils, GetUnitName, unitCode);
    return LanguageManager::Text("UnitName_" + unitCode);
}

std::string LocalizeUtils::GetIAPName(const std::string& productTag) {
    SKIRMISH_PATCHABLE_STATIC(LocalizeUtils, GetIAPName, productTag);
    return LanguageManager::Text("Pack_" + productTag);
}

std::string LocalizeUtils::GetIAPDesc(const std::string& productTag) {
    SKIRMISH_PATCHABLE_STATIC(LocalizeUtils, GetIAPDesc, productTag);
    return LanguageManager::Text("PACK_INFO_" + productTag);
}

std::string LocalizeUtils::GetRankTextbyLevel(int level) {
    SKIRMISH_PATCHABLE_STATIC(LocalizeUtils, GetRankTextbyLevel, level);
    // The number in the key is the rank, not the level, so levels that share a rank share a title.
    return LanguageManager::Text("TITLE_" + std::to_string(militaryRank(level)));
}

std::string LocalizeUtils::GetPropText(const std::string& propCode) {
    SKIRMISH_PATCHABLE_STATIC(LocalizeUtils, GetPropText, propCode);
    // The length test keeps the cut from starting beyond the end of an empty code, which gives
    // plain "Boost"; "xSpeed" gives "BoostSpeed".
    return LanguageManager::Text(
        "Boost" + (engine::Utf16Length(propCode) > 0 ? engine::Utf16Substring(propCode, 1) : ""));
}

std::string LocalizeUtils::GetUnitLevelText(int level) {
    SKIRMISH_PATCHABLE_STATIC(LocalizeUtils, GetUnitLevelText, level);
    return "lv" + std::to_string(level);
}

const std::vector<std::pair<SupportedLanguage, std::string>>& LocalizeUtils::GetLangDic() {
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid. A vector keeps the order as written, which a map sorted by enum value would not.
    static const std::vector<std::pair<SupportedLanguage, std::string>> names = {
        {SupportedLanguage::English, "English"},
        {SupportedLanguage::Simplified_Chinese, "简体中文"},
        {SupportedLanguage::Traditional_Chinese, "繁體中文"},
        {SupportedLanguage::Korean, "한국어"},
        {SupportedLanguage::Japanese, "日本語"},
        {SupportedLanguage::French, "Français"},
        {SupportedLanguage::German, "Deutsch"},
        {SupportedLanguage::Spanish, "Español"},
        {SupportedLanguage::Italian, "Italiano"},
        {SupportedLanguage::Portuguese, "Português"},
        {SupportedLanguage::Russian, "Русский"},
    };
    return names;
}

std::string LocalizeUtils::GetLanguangeName(SupportedLanguage lang) {
    // Must come before the search, as the list has no Chinese entry and the loop would fall
    // through to the empty text.
    if (lang == SupportedLanguage::Chinese) lang = SupportedLanguage::Simplified_Chinese;
    for (const auto& [l, name] : GetLangDic())
        if (l == lang) return name;
    return {};
}
