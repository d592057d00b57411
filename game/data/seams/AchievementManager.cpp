#include "game/data/seams/AchievementManager.h"

#include "game/core/json/DataUtil.h"
#include "game/core/json/KVJsonHelper.h"

void AchievementManager::LoadAchievements(const std::string& json) {
    const Json doc = KVJsonHelper::Deserialize(json);
    if (doc.is_object())
        for (auto it = doc.begin(); it != doc.end(); ++it)
            received[it.key()] = DataUtil::TryGetString(doc, it.key(), "0") != "0";
    CheckAchievements();
}

void AchievementManager::Clear() {
    received.clear();
    newlyUnlocked.clear();
}
