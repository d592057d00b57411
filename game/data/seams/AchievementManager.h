#pragma once
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/core/base/Hook.h"
#include "game/core/events/EventName.h"
#include "game/core/singletons/Singleton.h"
#include "game/data/tables/AchievementDataMgr.h"

namespace AchievementEvents {
// The number of unlocked achievements whose reward waits, on every set of the badge.
inline constexpr EventName<int> AchievementBadgeUpdated{"MSG_AchievementBadgeUpdated"};
}  // namespace AchievementEvents

// The player's achievements: which are unlocked and whether their rewards were received, the
// local unlocking against the records' counters, the badge, the platform reports and the queue of
// new unlocks for the pop-up. Server records and local unlocks merge through LoadAchievements.
class AchievementManager : public Singleton<AchievementManager> {
public:
    // id -> reward received; presence means unlocked; kept in insertion order.
    using Record = std::vector<std::pair<std::string, bool>>;
    static constexpr int KindCount = 9;

    // The counter a kind measures, as the records hold it (0 until the records install it).
    static inline Hook<int(AchievementUnlockType)> counter{"AchievementManager.counter"};
    // The platform game service takes a report (platform id, percent); nothing until installed.
    static inline Hook<void(const std::string&, float)> reportToPlatform{"SocialManager.ReportAchievement"};
    static inline Hook<bool()> isAppStoreChina{"ChannelManager.IsAppStoreChina"};
    // The unlock pop-up takes the ids it can show out of the queue; one that may not show now
    // leaves it as it is.
    static inline Hook<void(std::deque<std::string>&)> popNewUnlocked{
        "AchievementPopPage.PopNewUnlockedAchievements"};

    // {id: "0" (reward not received) or anything else (received)} merged in, then a check; a text
    // that is no JSON object only checks.
    void LoadAchievements(const std::string& json);
    // Recounts the badge, reports every entry and queues the ids the seen list lacks (the first
    // check only seeds that list).
    void CheckAchievement();
    void Clear();
    // Every kind in order; the battle calls it once settled, the unit handlers after a change.
    void UnlockAllAchievements();
    // Unlocks each tier of the kind whose condition the counter has reached.
    void UnlockAchievement(AchievementUnlockType kind);
    void ReportAchievement(const std::string& id);
    void ReduceAchievementBadge();
    // Marks the reward received; false (and nothing changed) when the id is not unlocked.
    bool ReceiveAchievmentReward(const std::string& id);
    bool IsAchievementCompleted(const std::string& id) const { return Find(id) != nullptr; }
    bool IsAchievementReceived(const std::string& id) const;
    bool CanReceivedAchievement(const std::string& id) const;

    int AchievementBadge() const { return achievementBadge; }
    // Broadcasts the value on every set, changed or not.
    void AchievementBadge(int value);

    // The kind's counter; 0 for a kind outside 1..9.
    static int Counter(AchievementUnlockType kind);

    const Record& Achievements() const { return achievements; }
    const std::optional<std::vector<std::string>>& CurrentAchievement() const { return currentAchievement; }
    const std::deque<std::string>& NewUnlockedAchievementIds() const { return newUnlockedAchievementIds; }
    // How often every kind was checked against the records.
    int Checks() const { return checks; }

    // The platform's achievement ids: entry i for achievement "i", entry 0 empty.
    std::vector<std::string> achievementIds_GooglePlay, achievementIds_AppStoreChina, achievementIds_Other;

private:
    friend class Singleton<AchievementManager>;
    AchievementManager();

    const bool* Find(const std::string& id) const;
    const std::vector<std::string>& PlatformIds() const;

    Record achievements;
    std::optional<std::vector<std::string>> currentAchievement;
    std::deque<std::string> newUnlockedAchievementIds;
    int achievementBadge = 0;
    int checks = 0;
};
