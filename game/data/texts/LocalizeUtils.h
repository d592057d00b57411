#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/script/Patch.h"
#include "game/core/base/Hook.h"
#include "game/core/script/ScriptValues.h"
#include "game/data/texts/LanguageManager.h"

// Builders of text keys from codes and ids, each looked up in the current language.
class LocalizeUtils {
    SKIRMISH_PATCHABLE_CLASS(LocalizeUtils);

public:
    // "SubTask_" + the sub-task condition's name (Win, LimitTime, LessTime, KillCnt, DestroyMT, DestroyST).
    static std::string GetSubtaskName(const std::string& cndName);
    // "TIP_1" .. "TIP_16", drawn uniformly.
    static std::string GetLoadingTips();
    // "AchiName_" / "AchiDesc_" + the achievement metric's name; the description formatted with values.
    static std::string GetAchievementName(const std::string& typeName);
    static std::string GetAchievementDesc(const std::string& typeName, const LanguageManager::Args& values);
    // 1 "TARGET_GROUND", 2 "TARGET_AIR", 3 "TARGET_ALL"; anything else the empty text, unlooked-up.
    static std::string GetAtkTypeName(int type);
    static std::string GetUnitName(const std::string& unitCode);
    // "Pack_" / "PACK_INFO_" + the product's tag.
    static std::string GetIAPName(const std::string& productTag);
    static std::string GetIAPDesc(const std::string& productTag);
    // "TITLE_" + the military rank of the level.
    static std::string GetRankTextbyLevel(int level);
    // "Boost" + the prop code without its first character.
    static std::string GetPropText(const std::string& propCode);
    // "lv" + the level, not looked up.
    static std::string GetUnitLevelText(int level);

    // The native language names in the order of the settings page's list.
    static const std::vector<std::pair<SupportedLanguage, std::string>>& GetLangDic();
    // Chinese, which has no entry, shows the simplified form's name.
    static std::string GetLanguangeName(SupportedLanguage lang);

    // The military rank of a player level, from the experience table; every level reads as rank 1
    // until the composition root installs it.
    static inline Hook<int(int)> militaryRank{"LocalizeUtils.militaryRank", [](int) { return 1; }};
};
