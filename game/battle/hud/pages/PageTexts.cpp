/*
 * Turns language keys, level reward rows and battle results into the coloured or formatted strings
 * that the pause and result pages display.
 */
#include "game/battle/hud/pages/PageTexts.h"

#include "engine/base/Format.h"
#include "game/data/texts/LanguageManager.h"
#include "game/data/texts/LocalizeUtils.h"
#include "game/ui/data/BBCodeColor.h"
#include "game/ui/data/UIDataUtils.h"

namespace PageTexts {

std::string Colored(const std::string& key, engine::Color color) {
    return BBCodeColor::Convert2BBCodeColor(LanguageManager::Text(key), color);
}

std::vector<LevelRewardInfo> LevelRows(const std::string& levID) {
    if (auto rows = LevelRewardDataMgr::Inst().GetInfoListByLevel(levID)) return *rows;
    return {};
}

std::string SubtaskText(SubtaskCond textOf, SubtaskCond cond, int val) {
    std::string name;
    // Reverse lookup from enum value to member name. The name picks the text while cond decides
    // how val is formatted, so the two may differ.
    for (const auto& [memberName, value] : KV::EnumMembers<SubtaskCond>::members)
        if (value == textOf) name = memberName;
    return engine::Format(LocalizeUtils::GetSubtaskName(name), UIDataUtils::GetSubtaskCondVal(cond, val));
}

std::string MissionTitle(BattleResult result) {
    switch (result) {
        case BattleResult::Win:
            return Colored("MISSION_SUCCEED", Green);
        case BattleResult::Lose:
            return Colored("MISSION_FAILED", Red);
        // Any result other than Win or Lose gets this title, in green.
        default:
            return Colored("YOU_PLANISH", Green);
    }
}

}  // namespace PageTexts
