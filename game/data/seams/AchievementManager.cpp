/*
 * Keeps the unlocked achievements with their reward state and tells the badge, the platform
 * service and the pop-up about them. UnlockAchievement compares a counter with the tiers of its
 * kind and passes new ids as JSON to LoadAchievements, the same entry server records use. Each
 * load ends in CheckAchievement, which recounts the badge, reports the entries and finds new ids
 * by comparing the record with a list of ids already seen.
 */
#include "game/data/seams/AchievementManager.h"

#include <algorithm>
#include <stdexcept>

#include "game/core/base/MyDebug.h"
#include "game/core/events/Messenger.h"
#include "game/core/json/DataUtil.h"
#include "game/core/json/KVJsonHelper.h"
#include "game/data/settings/GameConfigManager.h"

namespace {
// The store builds share one list of 27 platform ids, one per shipped achievement.
std::vector<std::string> PlatformIdList() {
    // The empty first entry shifts the list so that achievement "1" finds its id at index 1; with
    // 27 ids the last valid index is 27.
    std::vector<std::string> ids{""};
    for (int i = 1; i <= 27; ++i) ids.push_back("skirmish.achievement." + std::to_string(i));
    return ids;
}
}  // namespace

AchievementManager::AchievementManager()
    : achievementIds_GooglePlay(PlatformIdList()),
      achievementIds_AppStoreChina(PlatformIdList()),
      achievementIds_Other(PlatformIdList()) {}

// Null means not unlocked; otherwise the pointed-to bool says whether the reward was received. The
// pointer goes into the vector, so use it before anything is added or cleared.
const bool* AchievementManager::Find(const std::string& id) const {
    auto it = std::ranges::find(achievements, id, &Record::value_type::first);
    return it == achievements.end() ? nullptr : &it->second;
}

bool AchievementManager::IsAchievementReceived(const std::string& id) const {
    const bool* received = Find(id);
    return received && *received;
}

// True only for an unlocked entry whose reward still waits. An id that is not unlocked answers
// false here and in IsAchievementReceived alike.
bool AchievementManager::CanReceivedAchievement(const std::string& id) const {
    const bool* received = Find(id);
    return received && !*received;
}

void AchievementManager::AchievementBadge(int value) {
    achievementBadge = value;
    Messenger<int>::Broadcast(AchievementEvents::AchievementBadgeUpdated, value);
}

int AchievementManager::Counter(AchievementUnlockType kind) {
    const int k = static_cast<int>(kind);
    // The range test keeps the hook from being called with a kind outside 1 to 9.
    return k >= 1 && k <= KindCount ? counter(kind) : 0;
}

void AchievementManager::LoadAchievements(const std::string& json) {
    const Json doc = KVJsonHelper::Deserialize(json);
    if (doc.is_object())
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            // Any text but "0" counts as received, and so does not add to the badge.
            const bool received = DataUtil::TryGetString(doc, it.key(), "0") != "0";
            // A known id is overwritten in place, which keeps ids unique and in their first order.
            // The later record wins, even when it turns received back to not received.
            auto at = std::ranges::find(achievements, it.key(), &Record::value_type::first);
            if (at == achievements.end())
                achievements.emplace_back(it.key(), received);
            else
                at->second = received;
        }
    CheckAchievement();
}

void AchievementManager::CheckAchievement() {
    AchievementBadge(0);
    for (const auto& [id, received] : achievements) {
        // Each step broadcasts: with two waiting rewards the listeners get 0, 1 and 2. They run
        // inside this loop, so they must not add or remove achievements.
        if (!received) AchievementBadge(achievementBadge + 1);
        ReportAchievement(id);
    }
    newUnlockedAchievementIds.clear();
    if (!currentAchievement) {
        currentAchievement.emplace();
        for (const auto& entry : achievements) currentAchievement->push_back(entry.first);
        return;
    }
    // Equal sizes mean nothing new: ids are unique in both lists, the seen list takes in each new
    // id, and Clear empties both.
    if (achievements.size() == currentAchievement->size()) return;
    for (const auto& entry : achievements)
        if (std::ranges::find(*currentAchievement, entry.first) == currentAchievement->end()) {
            currentAchievement->push_back(entry.first);
            newUnlockedAchievementIds.push_back(entry.first);
        }
    if (!newUnlockedAchievementIds.empty()) popNewUnlocked(newUnlockedAchievementIds);
}

void AchievementManager::Clear() {
    achievements.clear();
    if (currentAchievement) currentAchievement->clear();
    newUnlockedAchievementIds.clear();
}

void AchievementManager::UnlockAllAchievements() {
    ++checks;
    for (int k = 1; k <= KindCount; ++k) UnlockAchievement(static_cast<AchievementUnlockType>(k));
}

void AchievementManager::UnlockAchievement(AchievementUnlockType kind) {
    const int k = static_cast<int>(kind);
    if (k < 1 || k > KindCount) return;
    const int value = Counter(kind);
    Json fresh = Json::object();
    // Tiers already held are skipped, since loading them again as "0" would undo a received
    // reward. With conditions 10, 50 and 100 and a counter of 60, the first two are unlocked
    // unless already held.
    for (const auto& tier : AchievementDataMgr::Inst().GetTiers(kind))
        if (tier->condition <= value && !Find(tier->id)) fresh[tier->id] = "0";
    // The tiers reached are loaded together, so one check covers them all and the pop-up gets them
    // in one queue.
    if (!fresh.empty()) LoadAchievements(JsonText(fresh));
}

const std::vector<std::string>& AchievementManager::PlatformIds() const {
    auto config = GameConfigManager::Config();
    // Without a configuration the platform counts as Official, which leads to the general list.
    const Platform platform = config ? config->currentPlatform : Platform::Official;
    if (platform == Platform::GooglePlay || platform == Platform::Amazon) return achievementIds_GooglePlay;
    if (platform == Platform::AppStore && isAppStoreChina()) return achievementIds_AppStoreChina;
    return achievementIds_Other;
}

void AchievementManager::ReportAchievement(const std::string& id) {
    try {
        const std::vector<std::string>& ids = PlatformIds();
        size_t used = 0;
        const long index = std::stol(id, &used);
        // stol stops at the first non-digit, so "12a" would pass as 12 without the length test.
        // Each rejected id ends in the handler below, which lets the loop in CheckAchievement go
        // on.
        if (used != id.size() || index < 0 || static_cast<size_t>(index) >= ids.size())
            throw std::out_of_range("no platform id for achievement " + id);
        reportToPlatform(ids[static_cast<size_t>(index)], 100.0f);
    } catch (const std::exception& e) {
        MyDebug::Debug::LogError("ReportAchievement error ! id = " + id);
        MyDebug::Debug::LogError(std::string(e.what()));
    }
}

void AchievementManager::ReduceAchievementBadge() {
    // Counts first and broadcasts once: five unlocked with two received gives a single 3.
    AchievementBadge(static_cast<int>(std::ranges::count(achievements, false, &Record::value_type::second)));
}

bool AchievementManager::ReceiveAchievmentReward(const std::string& id) {
    auto it = std::ranges::find(achievements, id, &Record::value_type::first);
    if (it == achievements.end()) return false;
    // The badge is not touched here; it follows with ReduceAchievementBadge or the next check.
    it->second = true;
    return true;
}
