#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/core/json/EnumMembers.h"
#include "game/core/singletons/DataMgrSingleton.h"

// The metric an achievement measures.
enum class AchievementUnlockType {
    ZhengFZ = 1,    // normal levels won
    JingYFF = 2,    // player level
    XiaLXFYZS = 3,  // online wins
    TieXZHG = 4,    // online kills
    ZhanZYX = 5,    // medals
    ZhuangBZJ = 6,  // unlocked units
    WanMZY = 7,     // units at their top level
    KeJDR = 8,      // props used
    KuLouSJZ = 9,   // sub-tasks passed over all normal levels
};

template <>
struct KV::EnumMembers<AchievementUnlockType> {
    static constexpr std::pair<std::string_view, AchievementUnlockType> members[] = {
        {"ZhengFZ", AchievementUnlockType::ZhengFZ},     {"JingYFF", AchievementUnlockType::JingYFF},
        {"XiaLXFYZS", AchievementUnlockType::XiaLXFYZS}, {"TieXZHG", AchievementUnlockType::TieXZHG},
        {"ZhanZYX", AchievementUnlockType::ZhanZYX},     {"ZhuangBZJ", AchievementUnlockType::ZhuangBZJ},
        {"WanMZY", AchievementUnlockType::WanMZY},       {"KeJDR", AchievementUnlockType::KeJDR},
        {"KuLouSJZ", AchievementUnlockType::KuLouSJZ},
    };
};

// One achievement definition.
class Achievement {
public:
    std::string id;  // also the key of the profile's "Achievements" record
    AchievementUnlockType type = AchievementUnlockType::ZhengFZ;
    int condition = 0;  // the metric value at which it unlocks
    int reward = 0;     // experience
    int gold = 0;
};

// The achievement definitions of "achievementData", grouped by metric: the metrics in the order the
// table first names them, each list in table order.
class AchievementDataMgr : public DataMgrSingleton<AchievementDataMgr> {
public:
    using Group = std::pair<AchievementUnlockType, std::vector<std::shared_ptr<const Achievement>>>;

    const std::vector<Group>& GetAchievementData() const { return achievementData; }
    // The metric's definitions in tier order; none for a metric the table lacks.
    const std::vector<std::shared_ptr<const Achievement>>& GetTiers(AchievementUnlockType type) const;
    // The metric's name as the table spells it ("ZhengFZ").
    static std::string TypeName(AchievementUnlockType type);
    // The first definition with that id (metrics in order, each list in order), or null.
    std::shared_ptr<const Achievement> GetAchievement(const std::string& id) const;

protected:
    // A table that cannot be read keeps the definitions held. A row whose type names no member
    // logs "成就[<type>]未定义!" and is passed over; so (with its own error) is a row that is not an
    // object or lacks a number the definition needs.
    void LoadConfig() override;

private:
    std::vector<Group> achievementData;
};
