/*
 * Builds the achievement definitions from their JSON table and answers lookups by id and by
 * metric. LoadConfig turns rows into shared objects and files them under their metric in one list
 * of groups, which the lookups then search from front to back. Definitions handed out as shared
 * pointers outlive a reload, while references to the lists do not.
 */
#include "game/data/tables/AchievementDataMgr.h"

#include <algorithm>

#include "game/core/base/MyDebug.h"
#include "game/data/store/ConfigReloadList.h"
#include "game/data/tables/ConfigTable.h"

namespace {
const ConfigReloadList::Entry<AchievementDataMgr> reload(ConfigReloadOrder::AchievementDataMgr,
                                                         "AchievementDataMgr");
}  // namespace

void AchievementDataMgr::LoadConfig() {
    auto table = ConfigTable::ReadObject("achievementData");
    if (!table) return;
    achievementData.clear();
    for (auto it = table->begin(); it != table->end(); ++it) {
        // A row that does not read is passed over; the others still load.
        try {
            const Json& row = ConfigTable::Object(it.value(), "the row");
            auto typeCell = row.find("type");
            // A row without a type goes on with an empty name, which equals no member, so it ends
            // in the same log message as an unknown type.
            const std::string typeName = typeCell == row.end() ? "" : ConfigTable::Text(*typeCell);
            auto type = ConfigTable::FindMember<AchievementUnlockType>(typeName);
            if (!type) {
                MyDebug::Debug::LogError("成就[" + typeName + "]未定义!");
                continue;
            }
            // The cells are read before any group is touched, so a row that throws leaves neither
            // a half-filled definition nor an empty group behind.
            auto achievement = std::make_shared<Achievement>();
            achievement->id = it.key();
            achievement->type = *type;
            achievement->condition = ConfigTable::Int(ConfigTable::Required(row, "condition"), "condition");
            achievement->reward = ConfigTable::Int(ConfigTable::Required(row, "reward"), "reward");
            achievement->gold = ConfigTable::Int(ConfigTable::Required(row, "gold"), "gold");
            auto group = std::find_if(achievementData.begin(), achievementData.end(),
                                      [&](const Group& g) { return g.first == *type; });
            // A metric seen for the first time gets its group at the end, which keeps first-seen
            // order. The iterator is taken anew from insert because growing the vector invalidates
            // the old one.
            if (group == achievementData.end())
                group = achievementData.insert(achievementData.end(), Group{*type, {}});
            group->second.push_back(std::move(achievement));
        } catch (const std::exception& e) {
            ConfigTable::LogFault("achievementData", "row " + it.key() + ": " + e.what());
        }
    }
}

std::shared_ptr<const Achievement> AchievementDataMgr::GetAchievement(const std::string& id) const {
    for (const auto& [type, list] : achievementData)
        for (const auto& achievement : list)
            if (achievement->id == id) return achievement;
    return nullptr;
}

const std::vector<std::shared_ptr<const Achievement>>& AchievementDataMgr::GetTiers(
    AchievementUnlockType type) const {
    // Gives the returned reference something lasting to point at when the metric has no group. A
    // reference to a real group holds until the next LoadConfig clears the list.
    static const std::vector<std::shared_ptr<const Achievement>> none;
    auto group = std::ranges::find(achievementData, type, &Group::first);
    return group == achievementData.end() ? none : group->second;
}

std::string AchievementDataMgr::TypeName(AchievementUnlockType type) {
    for (const auto& [name, value] : KV::EnumMembers<AchievementUnlockType>::members)
        if (value == type) return std::string(name);
    // A value outside the member list gives an empty name, unlike ConfigTable::NameOf, which gives
    // its number.
    return {};
}
