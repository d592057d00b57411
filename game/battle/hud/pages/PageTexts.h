#pragma once
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "game/battle/port/BattleResult.h"
#include "game/data/tables/levels/LevelRewardDataMgr.h"

// What the pause and result pages show of a level and a result.
namespace PageTexts {

inline constexpr engine::Color Red{1, 0, 0, 1};
inline constexpr engine::Color Green{0, 1, 0, 1};

// The text of the key in a colour tag.
std::string Colored(const std::string& key, engine::Color color);
// The level's sub-tasks in table order; none for a level the table does not know.
std::vector<LevelRewardInfo> LevelRows(const std::string& levID);
// The text "SubTask_" + the name of `textOf` as a format of the condition's value (minutes and
// seconds for the time conditions).
std::string SubtaskText(SubtaskCond textOf, SubtaskCond cond, int val);
inline std::string SubtaskText(SubtaskCond cond, int val) {
    return SubtaskText(cond, cond, val);
}
// The outcome title of a campaign, training or dare battle, coloured.
std::string MissionTitle(BattleResult result);

}  // namespace PageTexts
