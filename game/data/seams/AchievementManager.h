#pragma once
#include <map>
#include <string>
#include <vector>

#include "game/core/singletons/Singleton.h"

// The achievement state as far as the records reach it: the received flags merged from the
// profile, and how often the achievements were checked again. The main-menu work adds the checks
// themselves and the current list.
class AchievementManager : public Singleton<AchievementManager> {
public:
    // {achievement id: "0" (unlocked, reward not received) or another text (received)} merged into
    // the state, then a check; a text that is no JSON object only checks.
    void LoadAchievements(const std::string& json);
    void Clear();
    void CheckAchievements() { ++checks; }
    // Every achievement kind against the current records; the battle calls it once settled.
    void UnlockAllAchievements() { CheckAchievements(); }

    const std::map<std::string, bool>& Received() const { return received; }
    const std::vector<std::string>& NewlyUnlocked() const { return newlyUnlocked; }
    int Checks() const { return checks; }

private:
    friend class Singleton<AchievementManager>;
    AchievementManager() = default;

    std::map<std::string, bool> received;
    std::vector<std::string> newlyUnlocked;
    int checks = 0;
};
